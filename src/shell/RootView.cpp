#include "shell/RootView.h"

#include "design/Atmosphere.h"
#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/PageWheel.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "frontdoor/LoginView.h"
#include "report/ReportEditor.h"
#include "shell/LanguageControl.h"
#include "shell/WorkspaceView.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace kestrin {

RootView::RootView(AppStore* store, QWidget* parent)
    : QWidget(parent), store(store), background(new Atmosphere(this)), stack(new QWidget(this)) {
    setObjectName(QStringLiteral("RootView"));
    setMinimumSize(minimumWindowSize);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Palette::ink);
    colours.setColor(QPalette::Text, Palette::ink);
    colours.setColor(QPalette::Link, Palette::purple);
    setPalette(colours);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    stack->setObjectName(QStringLiteral("root-stack"));
    auto* stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);

    // Above the screens (made after the stack), below any sheet.
    picker = new LanguageControl(store, this);
    picker->installEventFilter(this);
    // The keyboard reaches the picker by Tab or a click only: a control that goes never hands
    // it there (a key typed next would switch the language).
    keepFocusFallbackOff(picker);

    applyLanguage();
    showScreen();
    connect(store, &AppStore::authenticatedChanged, this, &RootView::showScreen);
    connect(store, &AppStore::languageChanged, this, &RootView::applyLanguage);
    connect(store, &AppStore::showOnboardingChanged, this, &RootView::followOnboarding);
}

void RootView::showScreen() {
    if (!store)
        return;
    // The keyboard goes to the new screen when it was on the old one (the nearest control that
    // stands at its place): it is not left on nothing, nor handed to the picker.
    const FocusPlace focus = FocusPlace::of(stack);
    retireWidget(shown);
    // Built anew each time: a sign-in form that comes back starts from its defaults.
    shown = store->authenticated() ? static_cast<QWidget*>(new WorkspaceView(store, stack))
                                   : static_cast<QWidget*>(new LoginView(store, stack));
    stack->layout()->addWidget(shown);
    if (stack->isVisible())
        shown->show();
    keepPickerLast();
    focus.restore(stack);
}

bool RootView::holdsPicker(const QWidget* widget) const {
    return widget == picker || picker->isAncestorOf(widget);
}

void RootView::keepPickerLast() {
    // The language picker stands in the window's corner, below the screen: Tab reaches it after
    // the screen's controls, and the window's first control is the screen's. The screen is made
    // after the picker, and so is every part it makes later (rows, answers): those join the
    // window's focus chain at its end, after the picker, which moves behind them again. Only the
    // ends of the chain are read: the window's first control, and the last ones up to the
    // screen's last or the picker.
    QWidget* top = window();
    QWidget* first = nullptr;
    for (QWidget* step = top->nextInFocusChain(); step && step != top;
         step = step->nextInFocusChain()) {
        if (takesTabFocus(step)) {
            first = step;
            break;
        }
    }
    QWidget* lastOfScreen = nullptr;
    for (QWidget* step = top->previousInFocusChain(); step && step != top;
         step = step->previousInFocusChain()) {
        if (!takesTabFocus(step))
            continue;
        if (holdsPicker(step))
            break; // behind the screen's last control (a sheet's may follow it)
        if (stack->isAncestorOf(step)) {
            lastOfScreen = step;
            break;
        }
    }
    const bool pickerFirst = first && holdsPicker(first);
    if (!pickerFirst && !lastOfScreen)
        return;
    QList<QWidget*> own;
    for (QWidget* each : picker->findChildren<QWidget*>())
        if (takesTabFocus(each))
            own.append(each);
    if (own.isEmpty())
        return;
    if (pickerFirst) {
        // Tab from the chain's last control reaches the first through the window already: the
        // picker goes behind the screen's first control on its way to the end.
        QWidget* firstOfScreen = nullptr;
        for (QWidget* step = first; step && step != top; step = step->nextInFocusChain()) {
            if (takesTabFocus(step) && stack->isAncestorOf(step)) {
                firstOfScreen = step;
                break;
            }
        }
        if (!firstOfScreen)
            return;
        orderFocusAs(QList<QWidget*>{firstOfScreen} + own);
    }
    if (lastOfScreen)
        orderFocusAs(QList<QWidget*>{lastOfScreen} + own);
}

bool RootView::focusNextPrevChild(bool next) {
    keepPickerLast();
    return QWidget::focusNextPrevChild(next);
}

void RootView::applyLanguage() {
    if (!store)
        return;
    const QLocale locale(store->language());
    stack->setLocale(locale);
    if (onboarding)
        onboarding->setLocale(locale);
}

void RootView::followOnboarding() {
    if (!store)
        return;
    if (store->showOnboarding() && !onboarding) {
        // The stack carries the interface language, so the sheet follows it from there.
        Sheet* sheet = ReportEditor::present(store, stack);
        sheet->setObjectName(QStringLiteral("onboarding-sheet"));
        onboarding = sheet;
        // Closed from inside the questionnaire: the store stops asking.
        connect(sheet, &Sheet::dismissed, this, [this] {
            onboarding = nullptr;
            if (store && store->showOnboarding())
                store->setShowOnboarding(false);
        });
    } else if (!store->showOnboarding() && onboarding) {
        onboarding->dismiss();
    }
}

void RootView::placePicker() {
    const QSize size = picker->sizeHint();
    picker->setGeometry(width() - Metrics::formSpacing - size.width(),
                        height() - Metrics::formSpacing - size.height(), size.width(),
                        size.height());
    // The screens end where the picker's band begins: a page scrolled to any place, its end
    // included, shows nothing under the picker.
    const int band = height() - picker->y();
    if (layout()->contentsMargins().bottom() != band)
        layout()->setContentsMargins(0, 0, 0, band);
}

void RootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePicker();
}

void RootView::wheelEvent(QWheelEvent* event) {
    // The band along the foot is no screen's, the picker's part of it included (which passes
    // the wheel beneath): a wheel turned over it scrolls the page just above it.
    if (stack->height() > 0 && event->position().y() >= stack->height()) {
        const QPoint above(std::clamp(int(event->position().x()), 0, stack->width() - 1),
                           stack->height() - 1);
        if (QWidget* target = stack->childAt(above)) {
            passWheelTo(target, target->mapFrom(this, above), *event);
            event->accept();
            return;
        }
    }
    QWidget::wheelEvent(event);
}

bool RootView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picker && event->type() == QEvent::LayoutRequest)
        placePicker();
    return QWidget::eventFilter(watched, event);
}

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placePicker();
    // A window that is active already starts active; otherwise its first activation is its start.
    if (!windowActive && window()->isActiveWindow())
        windowActive = true;
    if (startedUp || !store)
        return;
    startedUp = true;
    followOnboarding();
    // Before any request, cookies in the jar mean the client restored a remembered session.
    if (!store->api().cookies.isEmpty())
        store->refresh();
}

bool RootView::event(QEvent* event) {
    // The window passes its activation on to every widget in it.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        const bool active = event->type() == QEvent::WindowActivate;
        // Only a change to active counts, not the state the window starts in.
        const bool becameActive = windowActive && !*windowActive && active;
        if (windowActive || active)
            windowActive = active;
        if (becameActive && store && store->authenticated())
            store->refresh();
    }
    return QWidget::event(event);
}

} // namespace kestrin
