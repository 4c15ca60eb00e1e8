#include "shell/RootView.h"

#include "design/Atmosphere.h"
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

    applyLanguage();
    showScreen();
    connect(store, &AppStore::authenticatedChanged, this, &RootView::showScreen);
    connect(store, &AppStore::languageChanged, this, &RootView::applyLanguage);
    connect(store, &AppStore::showOnboardingChanged, this, &RootView::followOnboarding);
}

void RootView::showScreen() {
    if (!store)
        return;
    if (shown) {
        shown->hide();
        shown->deleteLater();
    }
    // Built anew each time: a sign-in form that comes back starts from its defaults.
    shown = store->authenticated() ? static_cast<QWidget*>(new WorkspaceView(store, stack))
                                   : static_cast<QWidget*>(new LoginView(store, stack));
    stack->layout()->addWidget(shown);
    keepPickerLast();
}

void RootView::keepPickerLast() {
    // The language picker stands in the window's corner, below the screen: Tab reaches it after
    // the screen's controls, and the window's first control is the screen's. The screen is made
    // after the picker, and so is every part it makes later (rows, answers): those join the
    // window's focus chain at its end, after the picker, which moves behind them again.
    const auto takesTab = [](const QWidget* widget) {
        return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
    };
    QWidget* top = window();
    QList<QWidget*> own;
    QWidget* firstOfScreen = nullptr;
    QWidget* lastOfScreen = nullptr;
    bool pickerLast = true;
    for (QWidget* next = top->nextInFocusChain(); next && next != top;
         next = next->nextInFocusChain()) {
        if (!takesTab(next))
            continue;
        if (picker->isAncestorOf(next)) {
            own.append(next);
        } else if (stack->isAncestorOf(next)) {
            firstOfScreen = firstOfScreen ? firstOfScreen : next;
            lastOfScreen = next;
            pickerLast = pickerLast && own.isEmpty();
        }
    }
    if (pickerLast || own.isEmpty())
        return;
    // Qt leaves a widget right after the window where it is when it is to follow the chain's
    // last widget (the chain goes round): it goes behind the screen's first control on the way.
    for (QWidget* after : {firstOfScreen, lastOfScreen}) {
        for (QWidget* each : std::as_const(own)) {
            QWidget::setTabOrder(after, each);
            after = each;
        }
    }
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
}

void RootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePicker();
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
