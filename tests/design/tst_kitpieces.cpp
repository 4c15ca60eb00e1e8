#include "ScreenDriver.h"
#include "SheetKeyboard.h"
#include "TabRound.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "design/Backdrop.h"
#include "design/CaptionedControl.h"
#include "design/ChartViewSetup.h"
#include "design/ChoicePicker.h"
#include "design/Confirmation.h"
#include "design/DatePicker.h"
#include "design/Disclosure.h"
#include "design/Field.h"
#include "design/FieldBox.h"
#include "design/FocusKeeping.h"
#include "design/FocusOrder.h"
#include "design/FormSheet.h"
#include "design/Glass.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/NameButton.h"
#include "design/Notice.h"
#include "design/PageWheel.h"
#include "design/Palette.h"
#include "design/PasswordSheet.h"
#include "design/SegmentedPicker.h"
#include "design/Shadows.h"
#include "design/Sheet.h"
#include "design/TextArea.h"
#include "design/Theme.h"
#include "design/TimePicker.h"
#include "design/TimeZonePicker.h"
#include "design/TitledControl.h"
#include "design/Toggle.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace kestrin;
using namespace Qt::StringLiterals;

namespace {

QAccessibleInterface* accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// The largest difference of any channel between two images of one size.
int worstDifference(const QImage& one, const QImage& other) {
    int worst = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                              std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    }
    return worst;
}

// A shown, active window holding `content`, for keys and focus.
struct Window {
    QWidget widget;
    QVBoxLayout* column = new QVBoxLayout(&widget);
    bool show() {
        widget.resize(600, 500);
        widget.show();
        widget.activateWindow();
        return QTest::qWaitForWindowActive(&widget);
    }
};

// A sheet that asks for the password before it acts, made as the account's sheets are: the
// password, "Cancel" and the action. The action makes it work until `finished`.
class PasswordForm : public PasswordSheet {
public:
    Field* password;
    LiquidButton* cancel;
    LiquidButton* action;

    PasswordForm() : PasswordSheet(QStringLiteral("Export your data"), QString()) {
        password = new Field(QStringLiteral("Current password"), true, this);
        password->setObjectName(QStringLiteral("password"));
        addRow(password);
        cancel = new LiquidButton(QStringLiteral("Cancel"), this);
        cancel->setObjectName(QStringLiteral("cancel"));
        action = new LiquidButton(QStringLiteral("Export"), LiquidButton::Prominent, this);
        action->setObjectName(QStringLiteral("action"));
        addButtons(cancel, action);
        connect(cancel, &QAbstractButton::clicked, this, [this] { closeSheet(); });
        connect(action, &QAbstractButton::clicked, this, [this] { setWorking(true); });
    }
    Sheet* present(QWidget* host) { return presentOver(host, 440, {}); }
    void finished() { setWorking(false); }
};

} // namespace

class KitPiecesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { applyTheme(*qApp); }
    void cleanup() { AppLanguage::selection().setCode(QStringLiteral("en")); }

    // Closed at first; a click, Space and the accessibility actions open and close it, and
    // assistive technologies read whether it is open. A trailing toggle's symbol and name say
    // what a press does, in the language shown.
    void disclosureOpensByEveryPath_data() {
        QTest::addColumn<bool>("trailing");
        QTest::newRow("titled header") << false;
        QTest::newRow("trailing toggle") << true;
    }
    void disclosureOpensByEveryPath() {
        QFETCH(bool, trailing);
        Window window;
        Disclosure* section = nullptr;
        QLabel* heading = nullptr;
        if (trailing) {
            section = Disclosure::withTrailingToggle(QStringLiteral("plus"),
                                                     QStringLiteral("chevron.up"), false, nullptr);
            heading = new QLabel(QStringLiteral("Notes & links"));
            section->headerRow()->insertWidget(0, heading, 1);
            section->setToggleNames(QStringLiteral("Open notes"), QStringLiteral("Close notes"));
        } else {
            section = new Disclosure(QStringLiteral("Notes & links"));
            QVERIFY(!section->headerRow());
        }
        section->setObjectName(QStringLiteral("notes"));
        auto* row = new QLabel(QStringLiteral("A row"));
        section->body()->addWidget(row);
        window.column->addWidget(section);
        window.column->addStretch(1);
        QVERIFY(window.show());
        QAbstractButton* header = section->header();
        QCOMPARE(header->objectName(), QStringLiteral("notes-toggle"));
        QVERIFY(!section->isOpen());
        QVERIFY(!row->isVisible());
        QSignalSpy changes(section, &Disclosure::openChanged);
        auto* symbolled = qobject_cast<LiquidButton*>(header);
        QCOMPARE(symbolled != nullptr, trailing);
        const QString closedName =
            trailing ? QStringLiteral("Open notes") : QStringLiteral("Notes & links");
        const QString openName =
            trailing ? QStringLiteral("Close notes") : QStringLiteral("Notes & links");
        if (trailing) {
            // The heading stands before the toggle on its row.
            QVERIFY(heading->geometry().right() < header->geometry().left());
            QCOMPARE(symbolled->symbol(), QStringLiteral("plus"));
        }

        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(row->isVisible());
        if (trailing)
            QCOMPARE(symbolled->symbol(), QStringLiteral("chevron.up"));
        header->setFocus(Qt::TabFocusReason);
        QTest::keyClick(header, Qt::Key_Space);
        QVERIFY(!row->isVisible());
        QVERIFY(header->hasFocus());

        QAccessibleInterface* face = accessible(header);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), closedName);
        QVERIFY(face->state().expandable && face->state().collapsed && !face->state().expanded);
        face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(section->isOpen() && row->isVisible());
        QVERIFY(face->state().expanded && !face->state().collapsed);
        QCOMPARE(face->text(QAccessible::Name), openName);
        if (trailing) {
            // New names (a language switch) apply to the state shown at once.
            section->setToggleNames(QStringLiteral("Notizen öffnen"),
                                    QStringLiteral("Notizen schließen"));
            QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Notizen schließen"));
        }
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(test::waitUntil([&] { return !section->isOpen(); }));
        if (trailing) {
            QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Notizen öffnen"));
            QCOMPARE(symbolled->symbol(), QStringLiteral("plus"));
        }
        // Opened by the program, as a screen follows its state: it reads open too.
        section->setOpen(true);
        QVERIFY(row->isVisible() && face->state().expanded);
        QCOMPARE(changes.size(), 5);
        QCOMPARE(changes.last().first().toBool(), true);
    }

    // The title stands before the control on the same line and names it for screen readers.
    void titledControlNamesItsControl() {
        Window window;
        auto* input = new QLineEdit;
        auto* titled = new TitledControl(QStringLiteral("Season"), input);
        titled->setTitleWidth(130);
        titled->setControlMaximumWidth(200);
        window.column->addWidget(titled);
        QVERIFY(window.show());
        QCOMPARE(input->accessibleName(), QStringLiteral("Season"));
        QCOMPARE(titled->titleLabel()->buddy(), input);
        const QRect title = titled->titleLabel()->geometry();
        QVERIFY(title.width() >= 130);
        QVERIFY(input->geometry().left() > title.right());
        QCOMPARE(input->geometry().center().y(), title.center().y());
        QVERIFY(input->width() <= 200);
        titled->setTitle(QStringLiteral("Saison"));
        QCOMPARE(titled->titleLabel()->text(), QStringLiteral("Saison"));
        QCOMPARE(accessible(input)->text(QAccessible::Name), QStringLiteral("Saison"));
    }

    // Several controls of one value under one caption: the caption is the first one's buddy, and
    // each reads as the caption with its part, in the language set last.
    void captionedControlNamesEachPart() {
        Window window;
        auto* date = new DatePicker;
        auto* time = new TimePicker;
        auto* captioned = new CaptionedControl(QStringLiteral("Starts"), {date, time},
                                               {QStringLiteral("Date"), QStringLiteral("Time")});
        window.column->addWidget(captioned);
        QVERIFY(window.show());
        QCOMPARE(captioned->captionLabel()->buddy(), date);
        QCOMPARE(accessible(date)->text(QAccessible::Name), QStringLiteral("Starts · Date"));
        QCOMPARE(accessible(time)->text(QAccessible::Name), QStringLiteral("Starts · Time"));
        QVERIFY(time->geometry().left() > date->geometry().right());
        QVERIFY(date->geometry().top() > captioned->captionLabel()->geometry().bottom());
        captioned->setCaption(QStringLiteral("Beginn"));
        QCOMPARE(captioned->captionLabel()->text(), QStringLiteral("Beginn"));
        QCOMPARE(time->accessibleName(), QStringLiteral("Beginn · Time"));
        captioned->setCaption(QStringLiteral("Beginn"), {QStringLiteral("Datum"), QString()});
        QCOMPARE(date->accessibleName(), QStringLiteral("Beginn · Datum"));
        QCOMPARE(time->accessibleName(), QStringLiteral("Beginn"));
    }

    // A wheel turned over a value control scrolls the page under it and leaves the value as it
    // is, also once the control has the focus; nor does the wheel take the focus there.
    void aWheelOverAValueControlScrollsThePage_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"choice", "date", "time", "segments", "toggle", "slider"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void aWheelOverAValueControlScrollsThePage() {
        QFETCH(QString, kind);
        Window window;
        auto* before = new QPushButton(QStringLiteral("Before"));
        auto* page = new QScrollArea;
        page->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addSpacing(120);
        QWidget* control = nullptr;
        std::function<QVariant()> value;
        if (kind == u"choice") {
            auto* picker = new ChoicePicker;
            picker->setOptions({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {});
            picker->setValue(QStringLiteral("b"));
            control = picker;
            value = [picker] {
                return QVariant(picker->value());
            };
        } else if (kind == u"date") {
            auto* date = new DatePicker;
            date->setDate(QDate(2026, 12, 14));
            control = date;
            value = [date] {
                return QVariant(date->date());
            };
        } else if (kind == u"time") {
            auto* time = new TimePicker;
            time->setTime(QTime(9, 30));
            control = time;
            value = [time] {
                return QVariant(time->time());
            };
        } else if (kind == u"segments") {
            auto* segments = new SegmentedPicker;
            segments->setTitles({QStringLiteral("One"), QStringLiteral("Two")});
            segments->setCurrent(1);
            control = segments;
            value = [segments] {
                return QVariant(segments->current());
            };
        } else if (kind == u"toggle") {
            auto* toggle = new Toggle(QStringLiteral("Remember me"));
            control = toggle;
            value = [toggle] {
                return QVariant(toggle->isChecked());
            };
        } else {
            // A screen's own value control, handed to the rule.
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setRange(0, 100);
            slider->setValue(50);
            leaveWheelToPage(slider);
            control = slider;
            value = [slider] {
                return QVariant(slider->value());
            };
        }
        column->addWidget(control);
        column->addSpacing(2000); // a page taller than the window
        page->setWidget(content);
        window.column->addWidget(before);
        window.column->addWidget(page);
        QVERIFY(window.show());
        before->setFocus();
        QScrollBar* bar = page->verticalScrollBar();
        bar->setValue(40);
        const QVariant shown = value();

        // Over the control's middle (the segment, the text of a date), away from the user.
        const auto turn = [&](int angle) {
            test::turnWheel(control, control->rect().center(), angle);
        };
        turn(-120);
        QCOMPARE(value(), shown);
        QVERIFY2(bar->value() > 40, qPrintable(QString::number(bar->value())));
        QCOMPARE(QApplication::focusWidget(), before);
        int scrolled = bar->value();
        turn(120);
        QVERIFY(bar->value() < scrolled);

        // With the focus it stays as it is.
        QWidget* focused = control->focusProxy() ? control->focusProxy() : control;
        if (kind == u"segments")
            focused = static_cast<SegmentedPicker*>(control)->segment(1);
        focused->setFocus(Qt::TabFocusReason);
        QVERIFY(focused->hasFocus());
        scrolled = bar->value();
        turn(-120);
        QCOMPARE(value(), shown);
        QVERIFY(bar->value() > scrolled);
    }

    // A name button shows the focus ring only while the keyboard drives the window: a click
    // gives it the focus without the ring, Tab with it; one line or wrapped.
    void nameButtonRingsForTheKeyboardOnly_data() {
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("one line") << false;
        QTest::newRow("wrapped") << true;
    }
    void nameButtonRingsForTheKeyboardOnly() {
        QFETCH(bool, wrapped);
        Window window;
        auto* before = new QPushButton(QStringLiteral("Before"));
        auto* name = new NameButton(QStringLiteral("Anna & Marco"));
        name->setWrapped(wrapped);
        window.column->addWidget(before);
        window.column->addWidget(name);
        window.column->addStretch(1);
        QVERIFY(window.show());
        QCOMPARE(name->text(), QStringLiteral("Anna & Marco"));
        QCOMPARE(accessible(name)->text(QAccessible::Name), QStringLiteral("Anna & Marco"));
        const QImage plain = name->grab().toImage();

        QSignalSpy pressed(name, &QAbstractButton::clicked);
        QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, name->height() / 2));
        QCOMPARE(pressed.size(), 1);
        QVERIFY(name->hasFocus());
        QCOMPARE(name->grab().toImage(), plain);

        before->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(name->hasFocus());
        QVERIFY(name->grab().toImage() != plain);
        QTest::keyClick(name, Qt::Key_Space);
        QCOMPARE(pressed.size(), 2);
    }

    // A choice picker asks for the room of its widest option whenever its options change, so a
    // layout with room gives it the width of a longer text at once (the German options of a
    // filter), and a shorter one takes it back.
    void choicePickerFollowsItsOptions() {
        Window window;
        auto* row = new QHBoxLayout;
        auto* picker = new ChoicePicker;
        row->addWidget(picker);
        row->addStretch(1);
        window.column->addLayout(row);
        window.column->addStretch(1);
        const QStringList values = {QStringLiteral("Slalom"), QStringLiteral("All disciplines")};
        const auto showOptions = [&](int count) {
            QStringList shown;
            for (const QString& value : values.mid(0, count))
                shown.append(L(value));
            picker->setOptions(values.mid(0, count), shown);
        };
        // The text's advance rounded up, so that none of it is lost to an ellipsis.
        const auto needed = [&](const QString& text) {
            return int(std::ceil(QFontMetricsF(picker->font()).horizontalAdvance(text))) +
                   3 * Metrics::fieldPadding + ChoicePicker::chevronSide;
        };
        // The layout gives it its size hint, never less than its least size.
        const auto laidOut = [&](int hint) {
            const int width = std::max(hint, picker->minimumSizeHint().width());
            return test::waitUntil([&] { return picker->width() == width; });
        };
        showOptions(1);
        QVERIFY(window.show());
        QCOMPARE(picker->sizeHint().width(), needed(QStringLiteral("Slalom")));
        QVERIFY(laidOut(needed(QStringLiteral("Slalom"))));

        showOptions(2);
        QCOMPARE(picker->sizeHint().width(), needed(QStringLiteral("All disciplines")));
        QVERIFY(laidOut(needed(QStringLiteral("All disciplines"))));
        AppLanguage::selection().setCode(QStringLiteral("de"));
        showOptions(2);
        QCOMPARE(picker->itemText(1), QStringLiteral("Alle Disziplinen"));
        QVERIFY(laidOut(needed(QStringLiteral("Alle Disziplinen"))));
        // Drawn whole at that width, as the picker draws it beside its chevron.
        picker->setValue(QStringLiteral("All disciplines"));
        const int room = picker->width() - 3 * Metrics::fieldPadding - ChoicePicker::chevronSide;
        QCOMPARE(picker->fontMetrics().elidedText(picker->currentText(), Qt::ElideRight, room),
                 QStringLiteral("Alle Disziplinen"));
        showOptions(1);
        QVERIFY(laidOut(needed(QStringLiteral("Slalom"))));
    }

    // The scaffold saves and closes as the editor says, shows its busy state and message, follows
    // the interface language, and fits its form when it is presented by width.
    void formSheetScaffold() {
        Window window;
        QVERIFY(window.show());
        auto* form = new FormSheet(QStringLiteral("Team settings"));
        auto* name = new Field(QStringLiteral("Team name"), false, form);
        form->addRow(name);
        int saves = 0;
        int cancels = 0;
        connect(form, &FormSheet::saveRequested, &window.widget, [&saves] { ++saves; });
        connect(form, &FormSheet::cancelled, &window.widget, [&cancels] { ++cancels; });
        QPointer<Sheet> sheet = form->presentOver(&window.widget, 460);
        QCOMPARE(sheet->accessibleName(), QStringLiteral("Team settings"));
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("Team settings"));
        // Fitted: everything shows without scrolling.
        auto* scroll = form->findChild<QScrollArea*>();
        QVERIFY(test::waitUntil([&] { return scroll->widget()->height() > 0; }));
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QCOMPARE(form->saveButton()->label(), QStringLiteral("Save changes"));
        QVERIFY(!form->notice()->isVisible());

        form->setSaveEnabled(false);
        test::click(form->saveButton());
        QCOMPARE(saves, 0);
        form->setSaveEnabled(true);
        test::click(form->saveButton());
        QCOMPARE(saves, 1);
        QVERIFY(sheet && !sheet->isDismissed()); // saving closes nothing by itself
        form->setBusy(true);
        QCOMPARE(form->saveButton()->label(), QStringLiteral("Saving…"));
        QVERIFY(!form->saveButton()->isEnabled());
        test::click(form->saveButton());
        QCOMPARE(saves, 1);
        form->setBusy(false);
        form->setMessage(QStringLiteral("Team settings"));
        QVERIFY(form->notice()->isVisible());

        AppLanguage::selection().setCode(QStringLiteral("de"));
        QCOMPARE(form->cancelButton()->label(), L(QStringLiteral("Cancel")));
        QVERIFY(form->cancelButton()->label() != QStringLiteral("Cancel"));
        QCOMPARE(form->saveButton()->label(), L(QStringLiteral("Save changes")));
        QCOMPARE(form->titleLabel()->text(), L(QStringLiteral("Team settings")));
        QCOMPARE(form->notice()->text(), L(QStringLiteral("Team settings")));
        QCOMPARE(sheet->accessibleName(), form->titleLabel()->text());

        test::click(form->cancelButton());
        QCOMPARE(cancels, 1);
        QVERIFY(test::waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return sheet.isNull();
        }));
    }

    // A form opens on its first field as it reads, whatever order its rows were made in and
    // whatever closes them (a note), and Tab goes down the rows, then "Cancel", the leading
    // buttons and Save, round to the first field.
    void aFormOpensOnItsFirstFieldAndTabsAsItReads() {
        Window window;
        QVERIFY(window.show());
        auto* form = new FormSheet(QStringLiteral("Team settings"));
        auto* location = new Field(QStringLiteral("Home location"), false, form);
        auto* name = new Field(QStringLiteral("Team name"), false, form);
        auto* criteria = new Field(QStringLiteral("Classification criteria"), false);
        auto* period = new QWidget;
        (new QVBoxLayout(period))->addWidget(criteria);
        auto* back = new LiquidButton(QStringLiteral("Back"), form);
        form->addRow(name);
        form->addRow(location);
        form->addRow(period);
        form->addRow(new QLabel(QStringLiteral("Periods apply to the dashboard."), form));
        form->addLeadingButton(back);
        QPointer<Sheet> sheet = form->presentOver(&window.widget, 460);
        QCOMPARE(QApplication::focusWidget(), name->input());
        const QList<QWidget*> expected{
            name->input(), location->input(), criteria->input(), form->cancelButton(),
            back,          form->saveButton()};
        QList<QWidget*> walked{QApplication::focusWidget()};
        for (qsizetype step = 1; step <= expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget();
        }
        QCOMPARE(walked, expected + QList<QWidget*>{name->input()});
        sheet->dismiss();
    }

    // While the form saves, all of it waits with Save, pressed by keys: Tab and Shift+Tab find no
    // field to type into, nor "Cancel", and neither Space nor Escape closes the sheet. A failed
    // save gives the keyboard back to Save with the text as typed; a save that went through
    // closes the sheet and gives it back to its opener.
    void aFormWaitsWholeWhileItSaves() {
        Window window;
        auto* opener = new LiquidButton(QStringLiteral("Open"), &window.widget);
        window.column->addWidget(opener);
        QVERIFY(window.show());
        opener->setFocus(Qt::TabFocusReason);
        auto* form = new FormSheet(QStringLiteral("Team settings"));
        auto* name = new Field(QStringLiteral("Team name"), false, form);
        form->addRow(name);
        auto* note = new QLabel(QStringLiteral("Shown to the team"), form);
        form->addRow(note);
        int cancels = 0;
        connect(form, &FormSheet::saveRequested, form, [form] { form->setBusy(true); });
        connect(form, &FormSheet::cancelled, &window.widget, [&cancels] { ++cancels; });
        QPointer<Sheet> sheet = form->presentOver(&window.widget, 460);
        name->input()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(name->input(), QStringLiteral("Edge"));
        QVERIFY(test::tabTo(name->input(), form->saveButton(), 3));
        QTest::keyClick(form->saveButton(), Qt::Key_Space);
        QVERIFY(form->isBusy());

        test::checkSheetWaits(sheet);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(cancels, 0);
        QCOMPARE(name->value(), QStringLiteral("Edge"));
        QVERIFY(note->isEnabled()); // what only shows something reads as ever

        form->finishSave(std::make_exception_ptr(std::runtime_error("refused")));
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), form->saveButton());
        QCOMPARE(name->value(), QStringLiteral("Edge"));
        QVERIFY(form->notice()->isVisible());

        QTest::keyClick(form->saveButton(), Qt::Key_Space);
        QVERIFY(form->isBusy());
        form->finishSave(nullptr);
        QVERIFY(sheet->isDismissed());
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), opener);
    }

    // Return works in every kind of sheet as in a dialog, pressed on the control that has the
    // keyboard: on a button it presses that button; from a one-line field, a picker, a switch or
    // a list it presses the sheet's default action (a form's Save while the form may be saved, a
    // password sheet's action, a read-only sheet's "Done"), once, and toggles nothing; a text
    // area takes it as a line break; with Ctrl, or held down, it presses nothing (more).
    void returnWorksAsInADialog_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("pressed");
        const int none = Qt::NoModifier;
        const int returnKey = Qt::Key_Return;
        QTest::newRow("form: field") << "form"
                                     << "name" << returnKey << none << true << "save";
        QTest::newRow("form: field, keypad Enter")
            << "form"
            << "name" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "save";
        QTest::newRow("form: field, form not ready") << "form"
                                                     << "name" << returnKey << none << false << "";
        QTest::newRow("form: field, Ctrl+Return")
            << "form"
            << "name" << returnKey << int(Qt::ControlModifier) << true << "";
        QTest::newRow("form: field, held down") << "form"
                                                << "name" << -returnKey << none << true << "save";
        QTest::newRow("form: text area") << "form"
                                         << "notes" << returnKey << none << true << "";
        QTest::newRow("form: picker") << "form"
                                      << "discipline" << returnKey << none << true << "save";
        QTest::newRow("form: switch") << "form"
                                      << "shared" << returnKey << none << true << "save";
        QTest::newRow("form: leading button") << "form"
                                              << "back" << returnKey << none << true << "back";
        QTest::newRow("form: Cancel")
            << "form"
            << "form-sheet-cancel" << returnKey << none << true << "form-sheet-cancel";
        QTest::newRow("form: Save") << "form"
                                    << "form-sheet-save" << returnKey << none << true << "save";
        QTest::newRow("password: field") << "password"
                                         << "password" << returnKey << none << true << "action";
        QTest::newRow("password: field, action not ready")
            << "password"
            << "password" << returnKey << none << false << "";
        QTest::newRow("password: Cancel") << "password"
                                          << "cancel" << returnKey << none << true << "cancel";
        QTest::newRow("password: action") << "password"
                                          << "action" << returnKey << none << true << "action";
        QTest::newRow("confirmation: Cancel")
            << "confirmation"
            << "confirmation-cancel" << returnKey << none << true << "confirmation-cancel";
        QTest::newRow("confirmation: the action")
            << "confirmation"
            << "confirmation-accept" << returnKey << none << true << "confirmed";
        QTest::newRow("details: the runs") << "details"
                                           << "runs" << returnKey << none << true << "done";
        QTest::newRow("details: Done") << "details"
                                       << "done" << returnKey << none << true << "done";
    }
    void returnWorksAsInADialog() {
        QFETCH(QString, kind);
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, usable);
        QFETCH(QString, pressed);
        Window window;
        auto* opener = new LiquidButton(QStringLiteral("Open"), &window.widget);
        window.column->addWidget(opener);
        QVERIFY(window.show());
        opener->setFocus(Qt::TabFocusReason);
        QStringList presses;
        QPointer<Sheet> sheet;
        TextArea* notes = nullptr;
        Toggle* shared = nullptr;
        if (kind == u"form") {
            auto* form = new FormSheet(QStringLiteral("Team settings"));
            auto* name = new Field(QStringLiteral("Team name"), false, form);
            name->setObjectName(QStringLiteral("name"));
            name->setValue(QStringLiteral("Valbruna"));
            form->addRow(name);
            notes = new TextArea(QStringLiteral("Notes"), form);
            notes->setObjectName(QStringLiteral("notes"));
            notes->setValue(QStringLiteral("Gates"));
            form->addRow(notes);
            auto* discipline = new ChoicePicker(form);
            discipline->setObjectName(QStringLiteral("discipline"));
            discipline->setOptions({QStringLiteral("Slalom"), QStringLiteral("Super-G")},
                                   {QStringLiteral("Slalom"), QStringLiteral("Super-G")});
            form->addRow(discipline);
            shared = new Toggle(QStringLiteral("Shared with the team"), form);
            shared->setObjectName(QStringLiteral("shared"));
            form->addRow(shared);
            auto* back = new LiquidButton(QStringLiteral("Back"), form);
            back->setObjectName(QStringLiteral("back"));
            form->addLeadingButton(back);
            connect(back, &QAbstractButton::clicked, form, [&presses] { presses << "back"; });
            connect(form, &FormSheet::saveRequested, form, [&presses] { presses << "save"; });
            connect(form->cancelButton(), &QAbstractButton::clicked, form,
                    [&presses] { presses << "form-sheet-cancel"; });
            form->setSaveEnabled(usable);
            sheet = form->presentOver(&window.widget, 460);
        } else if (kind == u"password") {
            auto* form = new PasswordForm;
            form->password->setValue(QStringLiteral("secret"));
            form->action->setEnabled(usable);
            connect(form->action, &QAbstractButton::clicked, form,
                    [&presses] { presses << "action"; });
            connect(form->cancel, &QAbstractButton::clicked, form,
                    [&presses] { presses << "cancel"; });
            sheet = form->present(&window.widget);
        } else if (kind == u"details") {
            // A sheet that only shows something, as a recorded session's: the runs take the
            // keyboard (its keys scroll them), "Done" is the default.
            sheet = new Sheet(&window.widget, {420, 320}, QStringLiteral("Giant slalom gates"));
            auto* column = new QVBoxLayout(sheet->content());
            auto* runs = new QScrollArea(sheet->content());
            runs->setObjectName(QStringLiteral("runs"));
            column->addWidget(runs);
            auto* done = new LiquidButton(QStringLiteral("Done"), sheet->content());
            done->setObjectName(QStringLiteral("done"));
            column->addWidget(done);
            connect(done, &QAbstractButton::clicked, sheet, [&presses, shown = sheet.data()] {
                presses << "done";
                shown->dismiss();
            });
            sheet->setDefaultAction(done);
            sheet->present();
        } else {
            sheet = confirm(&window.widget, QStringLiteral("Delete session?"), QString(),
                            QStringLiteral("Delete"), true, [&presses] { presses << "confirmed"; });
            connect(test::find<QAbstractButton>(sheet.data(), "confirmation-cancel"),
                    &QAbstractButton::clicked, sheet,
                    [&presses] { presses << "confirmation-cancel"; });
        }
        QVERIFY(sheet);
        QWidget* control = test::find<QWidget>(sheet.data(), focus);
        if (auto* field = qobject_cast<Field*>(control))
            control = field->input();
        else if (auto* area = qobject_cast<TextArea*>(control))
            control = area->input();
        control->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), control);
        const bool held = key < 0;
        const auto typed = Qt::Key(std::abs(key));
        if (held) {
            // The first press acts; the repeats of the held key do nothing more.
            QTest::keyPress(control, typed);
            for (int repeat = 0; repeat < 3; ++repeat) {
                QKeyEvent again(QEvent::KeyPress, typed, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(QApplication::focusWidget(), &again);
            }
            QTest::keyRelease(QApplication::focusWidget(), typed);
        } else {
            QTest::keyClick(control, typed, Qt::KeyboardModifiers(modifiers));
        }
        QCOMPARE(presses, pressed.isEmpty() ? QStringList() : QStringList{pressed});
        if (notes) {
            // A line break only in the text area.
            QCOMPARE(notes->value().contains(u'\n'), focus == u"notes");
            QCOMPARE(notes->value().remove(u'\n'), QStringLiteral("Gates"));
            QVERIFY(!shared->isChecked());
        }
        // What Cancel and a confirmation close, closes; the rest stays open.
        const bool closes =
            pressed.contains(u"cancel") || pressed == u"confirmed" || pressed == u"done";
        QCOMPARE(sheet->isDismissed(), closes);
        if (!closes)
            sheet->dismiss();
    }

    // While a form saves, and while a password sheet works, a Return sends nothing more: the
    // keyboard waits beside its part. After a failure the keyboard is back in the field, and
    // Return saves again.
    void aReturnWhileTheSheetWorksSendsNothing() {
        Window window;
        QVERIFY(window.show());
        auto* form = new FormSheet(QStringLiteral("Team settings"));
        auto* name = new Field(QStringLiteral("Team name"), false, form);
        form->addRow(name);
        int saves = 0;
        connect(form, &FormSheet::saveRequested, form, [form, &saves] {
            ++saves;
            form->setBusy(true);
        });
        QPointer<Sheet> sheet = form->presentOver(&window.widget, 460);
        name->input()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(name->input(), Qt::Key_Return);
        QCOMPARE(saves, 1);
        QVERIFY(form->isBusy());
        for (int press = 0; press < 3; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        test::flushEvents();
        QCOMPARE(saves, 1);
        form->finishSave(std::make_exception_ptr(std::runtime_error("refused")));
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), name->input());
        QTest::keyClick(name->input(), Qt::Key_Return);
        QCOMPARE(saves, 2);
        form->finishSave(nullptr);
        QVERIFY(sheet->isDismissed());

        auto* password = new PasswordForm;
        int acts = 0;
        connect(password->action, &QAbstractButton::clicked, password, [&acts] { ++acts; });
        password->present(&window.widget);
        password->password->input()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(password->password->input(), QStringLiteral("secret"));
        QTest::keyClick(password->password->input(), Qt::Key_Return);
        QCOMPARE(acts, 1);
        for (int press = 0; press < 3; ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        test::flushEvents();
        QCOMPARE(acts, 1);
        password->finished();
        test::flushEvents();
        QCOMPARE(QApplication::focusWidget(), password->password->input());
        QCOMPARE(password->password->value(), QStringLiteral("secret"));
    }

    // A row's own button may clear the list it is in; the old rows leave their part at once,
    // their window by the end of the turn, and are deleted later, nested layouts included.
    void clearLayoutFromInsideARow() {
        Window window;
        auto* part = new QWidget;
        auto* column = new QVBoxLayout(part);
        auto* rows = new QVBoxLayout;
        column->addLayout(rows);
        window.column->addWidget(part);
        auto* clear = new QPushButton(QStringLiteral("Clear"));
        clear->setObjectName(QStringLiteral("clear"));
        rows->addWidget(clear);
        auto* inner = new QHBoxLayout;
        auto* nested = new QLabel(QStringLiteral("Nested"));
        nested->setObjectName(QStringLiteral("nested"));
        inner->addWidget(nested);
        rows->addLayout(inner);
        rows->addStretch(1);
        QVERIFY(window.show());
        QPointer<QPushButton> button(clear);
        QPointer<QLabel> label(nested);
        QPointer<QLabel> fresh;
        connect(clear, &QAbstractButton::clicked, &window.widget, [rows, &fresh] {
            clearLayout(rows);
            fresh = new QLabel(QStringLiteral("Fresh"));
            fresh->setObjectName(QStringLiteral("fresh"));
            rows->addWidget(fresh);
        });
        test::click(clear);
        QCOMPARE(rows->count(), 1);
        QVERIFY(!part->findChild<QWidget*>(QStringLiteral("clear")));
        QVERIFY(!part->findChild<QWidget*>(QStringLiteral("nested")));
        QVERIFY(!button->isVisible() && !label->isVisible());
        test::flushEvents();
        QVERIFY(!window.widget.findChild<QWidget*>(QStringLiteral("clear")));
        QVERIFY(!window.widget.findChild<QWidget*>(QStringLiteral("nested")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(button.isNull() && label.isNull());
        // Retired where its deletion waits longer (no turn of the event loop deletes it): the
        // window no longer holds it once the turn is over.
        retireWidget(fresh);
        test::flushEvents();
        QVERIFY(fresh);
        QVERIFY(!window.widget.findChild<QWidget*>(QStringLiteral("fresh")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(fresh.isNull());
    }

    // The kit's one ordering: a part made after the rest joins the chain at its end and is put
    // back in tree order; a block keeps its own order; an explicit order is taken as given;
    // Tab with real keys walks it.
    void focusOrderFollowsTheTree() {
        Window window;
        const auto button = [](const QString& name, QWidget* parent = nullptr) {
            auto* made = new QPushButton(name, parent);
            made->setObjectName(name);
            return made;
        };
        window.column->addWidget(button(u"a"_s));
        auto* middle = new QWidget;
        auto* middleColumn = new QVBoxLayout(middle);
        window.column->addWidget(middle);
        window.column->addWidget(button(u"z"_s));
        QVERIFY(window.show());
        // Made later: at the chain's end, after "z".
        middleColumn->addWidget(new QLabel(u"label"_s));
        middleColumn->addWidget(button(u"b"_s));
        auto* block = new QWidget;
        auto* blockColumn = new QVBoxLayout(block);
        QPushButton* second = button(u"d"_s);
        QPushButton* first = button(u"c"_s);
        blockColumn->addWidget(second);
        blockColumn->addWidget(first);
        middleColumn->addWidget(block);
        // The block's own order, c, d (set once it is in the window: Qt orders no controls of a
        // part that has no window yet).
        QWidget::setTabOrder(first, second);
        // The layout shows what it was given from the event loop.
        QCoreApplication::sendPostedEvents();
        QVERIFY(block->isVisible() && first->isVisible());
        const auto tabWalk = [&window] {
            QStringList names;
            QWidget* start = window.widget.findChild<QWidget*>(u"a"_s);
            start->setFocus(Qt::TabFocusReason);
            names.append(QApplication::focusWidget()->objectName());
            for (int i = 0; i < 5; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                names.append(QApplication::focusWidget()->objectName());
            }
            return names.join(u' ');
        };
        orderFocus(&window.widget, [block](const QWidget* widget) { return widget == block; });
        QCOMPARE(tabWalk(), u"a b c d z a"_s);
        // Ordering again moves nothing.
        orderFocus(&window.widget, [block](const QWidget* widget) { return widget == block; });
        QCOMPARE(tabWalk(), u"a b c d z a"_s);
        // An order given by the screen.
        orderFocusAs({window.widget.findChild<QWidget*>(u"a"_s),
                      window.widget.findChild<QWidget*>(u"z"_s),
                      window.widget.findChild<QWidget*>(u"b"_s)});
        QCOMPARE(tabWalk().section(u' ', 0, 2), u"a z b"_s);
        // The Tab-stop rule: a control with Tab focus stops; hidden or disabled, not now.
        QPushButton* b = window.widget.findChild<QPushButton*>(u"b"_s);
        QVERIFY(takesTabFocus(b) && takesTabFocusNow(b));
        b->setEnabled(false);
        QVERIFY(takesTabFocus(b) && !takesTabFocusNow(b));
        b->setEnabled(true);
        b->hide();
        QVERIFY(!takesTabFocusNow(b));
        QVERIFY(!takesTabFocus(new QLabel(u"label"_s, &window.widget)));
    }

    // Built anew, a part gives the keyboard back to the control at the same place, else to the
    // nearest that still stands; a retired part lets go of the focus first, so nothing else in
    // the window takes it meanwhile. A control the screen gave the focus to on purpose while the
    // part changed keeps it as long as it stands (a row that went handed it to its neighbour);
    // one that Qt handed it to, as the noted control was disabled, gives it back.
    void focusStaysAcrossARebuild_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("noted");
        QTest::addColumn<QString>("focused");
        QTest::newRow("built anew") << u"rebuild 3"_s << 2 << u"open 2"_s;
        QTest::newRow("built anew, the row left") << u"rebuild 1"_s << 2 << u"first"_s;
        QTest::newRow("moved on purpose, the row left")
            << u"move to 1, hide 2"_s << 2 << u"open 1"_s;
        QTest::newRow("moved on purpose, built anew around it")
            << u"move to 1, rebuild 3"_s << 2 << u"open 2"_s;
        QTest::newRow("moved on purpose, then hidden")
            << u"move to 1, hide 1"_s << 2 << u"open 2"_s;
        QTest::newRow("handed on by Qt, disabled") << u"disable 1"_s << 1 << u"first"_s;
    }
    void focusStaysAcrossARebuild() {
        QFETCH(QString, change);
        QFETCH(int, noted);
        QFETCH(QString, focused);
        Window window;
        auto* owner = new QWidget;
        auto* ownerColumn = new QVBoxLayout(owner);
        window.column->addWidget(owner);
        auto* outside = new QPushButton(u"outside"_s);
        window.column->addWidget(outside);
        const auto build = [ownerColumn](int rows) {
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            column->addWidget(new QPushButton(u"first"_s));
            for (int i = 0; i < rows; ++i) {
                auto* row = new QWidget;
                row->setObjectName(u"row"_s);
                auto* line = new QHBoxLayout(row);
                line->addWidget(new QPushButton(u"open %1"_s.arg(i)));
                column->addWidget(row);
            }
            ownerColumn->addWidget(content);
            return content;
        };
        QWidget* content = build(3);
        QVERIFY(window.show());
        const auto row = [&content](int at) {
            return content->findChildren<QWidget*>(u"row"_s).at(at);
        };
        QPointer<QPushButton> held = row(noted)->findChild<QPushButton*>();
        held->setFocus(Qt::TabFocusReason);
        const FocusPlace place = FocusPlace::of(owner);
        for (const QString& step : change.split(u", "_s)) {
            const int count = step.section(u' ', -1).toInt();
            if (step.startsWith(u"rebuild"_s)) {
                retireWidget(content);
                content = build(count);
                content->show();
            } else if (step.startsWith(u"move to"_s)) {
                row(count)->findChild<QPushButton*>()->setFocus(Qt::OtherFocusReason);
            } else if (step.startsWith(u"hide"_s)) {
                hideWithoutHandingFocus(row(count));
            } else if (step.startsWith(u"disable"_s)) {
                row(count)->findChild<QPushButton*>()->setEnabled(false);
                // Qt gave the focus to the next control.
                QVERIFY(row(count + 1)->isAncestorOf(QApplication::focusWidget()));
            }
        }
        place.restore(owner);
        auto* now = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QVERIFY(now && owner->isAncestorOf(now));
        QCOMPARE(now->text(), focused);
        if (change.startsWith(u"rebuild"_s))
            QVERIFY(now != held);
        // The same through replaceContent, which notes the place, retires, builds and restores.
        content = replaceContent(owner, content, [&] { return build(3); });
        now = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QVERIFY(now && owner->isAncestorOf(now));
        QCOMPARE(now->text(), focused);
        // Retired with the focus inside: nothing outside takes it.
        retireWidget(content);
        QVERIFY(QApplication::focusWidget() != outside);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Rows retired together leave the window at once, the one with the keyboard included: no
    // search of the window finds them, nothing outside takes the keyboard, and all of them are
    // gone after the turn, a row named twice and one already retired included.
    void rowsRetiredTogetherLeaveAtOnce() {
        Window window;
        auto* outside = new QPushButton(u"outside"_s);
        window.column->addWidget(outside);
        QList<QPointer<QWidget>> rows;
        for (int i = 0; i < 5; ++i) {
            auto* row = new QPushButton(u"row %1"_s.arg(i));
            row->setObjectName(u"row"_s);
            window.column->addWidget(row);
            rows.append(row);
        }
        QVERIFY(window.show());
        rows.at(2)->setFocus(Qt::TabFocusReason);
        retireWidget(rows.at(4));
        retireWidgets({rows.at(1), rows.at(2), rows.at(3), rows.at(2), rows.at(4), nullptr});
        QCOMPARE(window.widget.findChildren<QWidget*>(u"row"_s).size(), 1);
        for (int i = 1; i < 5; ++i)
            QVERIFY(rows.at(i) && rows.at(i)->isHidden() && rows.at(i)->window() != &window.widget);
        QVERIFY(QApplication::focusWidget() != outside);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(rows.at(0));
        for (int i = 1; i < 5; ++i)
            QVERIFY(!rows.at(i));
        QCOMPARE(window.widget.findChildren<QWidget*>().size(), 2);
    }

    // A time reports every change: typed, stepped, set by the program, set through the
    // accessibility interface.
    void timePickerReportsEveryChange() {
        Window window;
        auto* picker = new TimePicker;
        picker->setLocale(QLocale(QLocale::German, QLocale::Germany)); // a 24-hour clock
        picker->setTime(QTime(9, 30));
        window.column->addWidget(picker);
        QVERIFY(window.show());
        QSignalSpy changes(picker, &QTimeEdit::timeChanged);

        // Typed section by section, as a user does after Tab selected the hours.
        picker->setFocus(Qt::OtherFocusReason);
        picker->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(picker, QStringLiteral("11"));
        picker->setSelectedSection(QDateTimeEdit::MinuteSection);
        QTest::keyClicks(picker, QStringLiteral("45"));
        QCOMPARE(picker->time(), QTime(11, 45));
        QTest::keyClick(picker, Qt::Key_Up); // the minutes the cursor is in
        QCOMPARE(picker->time(), QTime(11, 46));

        QAccessibleInterface* face = accessible(picker);
        QVERIFY(face->valueInterface());
        QCOMPARE(face->valueInterface()->currentValue().toTime(), QTime(11, 46));
        face->valueInterface()->setCurrentValue(QTime(7, 5));
        QCOMPARE(picker->time(), QTime(7, 5));
        picker->setTime(QTime(18, 0));
        QVERIFY(changes.size() >= 4);
        QCOMPARE(changes.last().first().toTime(), QTime(18, 0));
        QCOMPARE(picker->text(), QStringLiteral("18:00"));

        // Another language writes its own clock, without seconds.
        picker->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(picker->displayFormat(), QStringLiteral("h:mm AP"));
        QCOMPARE(picker->text(), QStringLiteral("6:00 PM"));
    }

    // A multi-line field reports typed, programmatic and accessibility text, lets Tab move on,
    // and shows the focus ring only when the keyboard brought the focus.
    // A date picker asks for room for its whole date beside the chevron, in the language it
    // shows, so that no screen has to widen it.
    void datePickerFitsItsWidestDate_data() {
        QTest::addColumn<QString>("language");
        for (const char* language : {"en", "it", "de", "fr"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void datePickerFitsItsWidestDate() {
        QFETCH(QString, language);
        DatePicker picker;
        picker.setLocale(QLocale(language));
        const QFontMetrics metrics(picker.font());
        int widest = 0;
        for (int month = 1; month <= 12; ++month) {
            for (const int day : {8, 28, 30}) {
                if (!QDate::isValid(2088, month, day))
                    continue;
                picker.setDate(QDate(2088, month, day));
                widest = qMax(widest, metrics.horizontalAdvance(picker.text()));
            }
        }
        QVERIFY(widest > 0);
        const int needed =
            widest + 3 * Metrics::fieldPadding + ChoicePicker::chevronSide; // text, chevron
        QVERIFY2(picker.sizeHint().width() >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(picker.sizeHint().width()).arg(needed)));
        QCOMPARE(picker.minimumSizeHint(), picker.sizeHint());
    }

    void textAreaTakesTextAnyWay() {
        Window window;
        auto* note = new TextArea(QStringLiteral("Note"));
        note->setObjectName(QStringLiteral("note"));
        auto* after = new QPushButton(QStringLiteral("Next"));
        window.column->addWidget(note);
        window.column->addWidget(after);
        QVERIFY(window.show());
        QCOMPARE(note->input()->objectName(), QStringLiteral("note-input"));
        QCOMPARE(accessible(note->input())->text(QAccessible::Name), QStringLiteral("Note"));
        QSignalSpy changes(note, &TextArea::valueChanged);

        QTest::mouseClick(note->input()->viewport(), Qt::LeftButton);
        QVERIFY(note->input()->hasFocus());
        auto* box = note->findChild<FieldBox*>();
        QVERIFY(!box->showsFocusRing());
        QTest::keyClicks(note->input(), QStringLiteral("Edge"));
        QCOMPARE(note->value(), QStringLiteral("Edge"));
        QTest::keyClick(note->input(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        QCOMPARE(note->value(), QStringLiteral("Edge"));
        QTest::keyClick(after, Qt::Key_Backtab);
        QVERIFY(note->input()->hasFocus());
        QVERIFY(box->showsFocusRing());

        QAccessibleInterface* face = accessible(note->input());
        QVERIFY(face->editableTextInterface());
        face->editableTextInterface()->insertText(4, QStringLiteral(" work"));
        QCOMPARE(note->value(), QStringLiteral("Edge work"));
        note->setValue(QStringLiteral("Set"));
        QCOMPARE(changes.last().first().toString(), QStringLiteral("Set"));
        QVERIFY(changes.size() >= 6);
    }

    // A text set is read back exactly as it was set, whatever ends its lines; the box shows each
    // line end as a line of its own. Typed into, it keeps every line end the keys did not touch
    // as it came, and a line typed ends as the text's first line did.
    void textAreaGivesBackTheTextAsSet_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("plain");  // the same with line feeds
        QTest::addColumn<QString>("edited"); // after "x" at the end, Enter and "y" at the start
        QTest::addColumn<int>("lines");
        QTest::newRow("CR LF") << u"Edges\r\nHands\r\n"_s << u"Edges\nHands\n"_s
                               << u"y\r\nEdges\r\nHands\r\nx"_s << 3;
        QTest::newRow("CR") << u"Edges\rHands"_s << u"Edges\nHands"_s << u"y\rEdges\rHandsx"_s << 2;
        QTest::newRow("paragraph separator")
            << u"Edges\u2029Hands"_s << u"Edges\nHands"_s << u"y\u2029Edges\u2029Handsx"_s << 2;
        QTest::newRow("all kinds") << u"a\r\nb\rc\u2029d\ne\u2028f"_s << u"a\nb\nc\nd\ne\u2028f"_s
                                   << u"y\r\na\r\nb\rc\u2029d\ne\u2028fx"_s << 5;
        QTest::newRow("one line") << u"Edges"_s << u"Edges"_s << u"y\nEdgesx"_s << 1;
    }
    void textAreaGivesBackTheTextAsSet() {
        QFETCH(QString, set);
        QFETCH(QString, plain);
        QFETCH(QString, edited);
        QFETCH(int, lines);
        Window window;
        auto* note = new TextArea(QStringLiteral("Note"));
        window.column->addWidget(note);
        QVERIFY(window.show());
        QSignalSpy changes(note, &TextArea::valueChanged);
        note->setValue(set);
        QCOMPARE(note->value(), set);
        QCOMPARE(changes.last().first().toString(), set);
        QCOMPARE(note->input()->document()->blockCount(), lines);
        // The same again changes nothing; the same text with other line ends is the new value,
        // and the text on screen (with the cursor in it) stays.
        const qsizetype count = changes.size();
        note->setValue(set);
        QCOMPARE(changes.size(), count);
        QTest::mouseClick(note->input()->viewport(), Qt::LeftButton);
        note->input()->moveCursor(QTextCursor::End);
        const int cursor = note->input()->textCursor().position();
        if (plain != set) {
            note->setValue(plain);
            QCOMPARE(note->value(), plain);
            QCOMPARE(note->input()->textCursor().position(), cursor);
        }
        note->setValue(set);
        QCOMPARE(note->value(), set);

        QTest::keyClick(note->input(), Qt::Key_X);
        QCOMPARE(note->value(), set + u'x');
        QCOMPARE(changes.last().first().toString(), set + u'x');
        note->input()->moveCursor(QTextCursor::Start);
        QTest::keyClick(note->input(), Qt::Key_Return);
        QTest::keyClick(note->input(), Qt::Key_Up);
        QTest::keyClick(note->input(), Qt::Key_Y);
        QCOMPARE(note->value(), edited);
        QCOMPARE(changes.last().first().toString(), edited);
        // Typed back to the text as set, it is that text again.
        QTest::keyClick(note->input(), Qt::Key_Backspace);
        QTest::keyClick(note->input(), Qt::Key_Delete);
        note->input()->moveCursor(QTextCursor::End);
        QTest::keyClick(note->input(), Qt::Key_Backspace);
        QCOMPARE(note->value(), set);
    }

    // Lines joined, split and pasted in the middle of a text set: the line ends around them stay
    // as they came.
    void textAreaKeepsTheLineEndsAroundAnEdit() {
        Window window;
        auto* note = new TextArea(QStringLiteral("Note"));
        window.column->addWidget(note);
        QVERIFY(window.show());
        note->setValue(u"one\r\ntwo\rthree\u2029four\r\n"_s);
        QTest::mouseClick(note->input()->viewport(), Qt::LeftButton);
        const auto placeAt = [&](int position) {
            QTextCursor at = note->input()->textCursor();
            at.setPosition(position);
            note->input()->setTextCursor(at);
        };
        // Backspace at the start of "three" joins it to "two": that line end goes.
        placeAt(8);
        QTest::keyClick(note->input(), Qt::Key_Backspace);
        QCOMPARE(note->value(), u"one\r\ntwothree\u2029four\r\n"_s);
        // Enter there splits them again: the text as set, which it is again, line ends and all.
        QTest::keyClick(note->input(), Qt::Key_Return);
        QCOMPARE(note->value(), u"one\r\ntwo\rthree\u2029four\r\n"_s);
        // Two lines pasted over "three": one line end in, in the text's own style, none out.
        QTextCursor select = note->input()->textCursor();
        select.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        note->input()->setTextCursor(select);
        QApplication::clipboard()->setText(u"3a\n3b"_s);
        QTest::keyClick(note->input(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(note->value(), u"one\r\ntwo\r3a\r\n3b\u2029four\r\n"_s);
        // Enter at the end of "two": a line end of the text's style before the one that came.
        placeAt(7);
        QTest::keyClick(note->input(), Qt::Key_Return);
        QCOMPARE(note->value(), u"one\r\ntwo\r\n\r3a\r\n3b\u2029four\r\n"_s);
        // A typed-in text without line ends of its own ends its lines with line feeds.
        note->setValue(u"first"_s);
        note->input()->moveCursor(QTextCursor::End);
        QTest::keyClick(note->input(), Qt::Key_Return);
        QTest::keyClicks(note->input(), u"second"_s);
        QCOMPARE(note->value(), u"first\nsecond"_s);
    }

    // A field's box shows the ring when Tab brought the focus into it, not after a click.
    void fieldShowsTheRingForTheKeyboard() {
        Window window;
        auto* first = new QPushButton(QStringLiteral("First"));
        auto* field = new Field(QStringLiteral("Email"));
        window.column->addWidget(first);
        window.column->addWidget(field);
        QVERIFY(window.show());
        auto* box = field->findChild<FieldBox*>();
        QTest::mouseClick(field->input(), Qt::LeftButton);
        QVERIFY(field->input()->hasFocus());
        QVERIFY(!box->showsFocusRing());
        first->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(first, Qt::Key_Tab);
        QVERIFY(field->input()->hasFocus());
        QVERIFY(box->showsFocusRing());
    }

    // A rounded rectangle's shadow, drawn from the pieces of a smaller one, matches the shadow
    // blurred at the full size, for tall, wide and small panels.
    void shadowPiecesMatchTheWholeShadow_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qreal>("corner");
        QTest::newRow("tall glass") << QSizeF(372, 1600) << qreal(28);
        QTest::newRow("wide glass") << QSizeF(1100, 240) << qreal(28);
        QTest::newRow("capsule") << QSizeF(420, 44) << qreal(22);
        QTest::newRow("small") << QSizeF(120, 90) << qreal(28);
    }
    void shadowPiecesMatchTheWholeShadow() {
        QFETCH(QSizeF, size);
        QFETCH(qreal, corner);
        const ShadowStyle style{Palette::alpha(Palette::purple, 0.4), 16, {0, 8}};
        const QRectF rect(QPointF(70, 60), size);
        const auto paint = [&](bool whole) {
            QImage image((rect.size() + QSizeF(140, 140)).toSize(),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            if (whole) {
                QPainterPath path;
                path.addRoundedRect(rect, corner, corner);
                Shadows::paintPath(
                    painter, path,
                    QStringLiteral("whole-%1x%2").arg(size.width()).arg(size.height()), style);
            } else {
                Shadows::paintRoundedRect(painter, rect, corner, style);
            }
            return image;
        };
        const int worst = worstDifference(paint(false), paint(true));
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("differs by %1").arg(worst)));
    }

    // A shadow made ahead on a worker paints what one made while painting does, whether the
    // paint comes while the worker is still at it (and waits for it) or after it is done. Each
    // row uses sizes no other test paints, so that nothing comes from an earlier paint.
    void preparedShadowsPaintAsMadeOnes_data() {
        QTest::addColumn<bool>("waitForWorkers");
        QTest::newRow("painted at once") << false;
        QTest::newRow("painted when made") << true;
    }
    void preparedShadowsPaintAsMadeOnes() {
        QFETCH(bool, waitForWorkers);
        const qreal extra = waitForWorkers ? 1 : 0;
        const ShadowStyle style{Palette::alpha(Palette::purple, 0.3), 14, {0, 6}};
        const QSizeF panel(333 + extra, 517);
        const QSizeF orb(151 + extra, 151 + extra);
        QPainterPath mark;
        mark.addRect(0, 0, 61 + extra, 37);
        mark.addEllipse(20, 10, 50, 50);
        const QString markKey = QStringLiteral("prepared-mark/%1").arg(extra);
        Shadows::prepareRoundedRect(panel, 24, style, 1);
        Shadows::prepareEllipse(orb, style, 1);
        Shadows::preparePath(mark, markKey, style, 1);
        // Preparing again while the first is under way starts nothing more.
        Shadows::prepareRoundedRect(panel, 24, style, 1);
        if (waitForWorkers)
            QThreadPool::globalInstance()->waitForDone();

        const auto shot = [](const std::function<void(QPainter&)>& draw) {
            QImage image(700, 700, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.translate(60, 60);
            draw(painter);
            return image;
        };
        const QRectF panelRect(QPointF(0, 0), panel);
        const QImage prepared = shot([&](QPainter& painter) {
            Shadows::paintRoundedRect(painter, panelRect, 24, style);
            Shadows::paintEllipse(painter, QRectF(QPointF(400, 0), orb), style);
            painter.translate(400, 300);
            Shadows::paintPath(painter, mark, markKey, style);
        });
        // The same shapes under keys of their own, made while painting.
        const QImage made = shot([&](QPainter& painter) {
            QPainterPath whole;
            whole.addRoundedRect(panelRect, 24, 24);
            Shadows::paintPath(painter, whole, QStringLiteral("unprepared-panel/%1").arg(extra),
                               style);
            QPainterPath circle;
            circle.addEllipse(QRectF(QPointF(0, 0), orb));
            painter.save();
            painter.translate(400, 0);
            Shadows::paintPath(painter, circle, QStringLiteral("unprepared-orb/%1").arg(extra),
                               style);
            painter.restore();
            painter.translate(400, 300);
            Shadows::paintPath(painter, mark, QStringLiteral("unprepared-mark/%1").arg(extra),
                               style);
        });
        // The panel's pieces round by at most 1 against its whole shadow; the rest is the same.
        const int worst = worstDifference(prepared, made);
        QVERIFY2(worst <= 1, qPrintable(QStringLiteral("differs by %1").arg(worst)));
        QVERIFY(qAlpha(prepared.pixel(60 + 160, 60 + 530)) > 0);
    }

    // Glass panels at rest are copied from an image made once per size: what they paint on the
    // background, whole or in part (a repaint of a few cells), is what drawing them paints (a
    // copy blends the layers once, which rounds a little differently: at most 3 of 255).
    void glassCopiedFromItsImageLooksDrawn() {
        QWidget host;
        host.resize(700, 520);
        const QList<QRect> places{{40, 40, 220, 130}, {330, 60, 300, 180}, {60, 300, 220, 130}};
        for (const QRect& place : places) {
            auto* panel = new Glass(&host);
            panel->setGeometry(place);
        }
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Below full opacity (which the painter rounds to full), panels are drawn directly.
        const auto paint = [&](qreal opacity, const QRect& clip) {
            QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Palette::atmosphere);
            QPainter painter(&image);
            painter.setOpacity(opacity);
            if (!clip.isNull())
                painter.setClipRect(clip);
            Backdrop::paintChildren(&host, painter);
            painter.end();
            return image;
        };
        const QImage drawn = paint(0.9999, QRect());
        const auto worstIn = [&](const QImage& shot, const QRect& area) {
            int worst = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QRgb a = shot.pixel(x, y);
                    const QRgb b = drawn.pixel(x, y);
                    worst =
                        std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                }
            }
            return worst;
        };
        // A size's first paint draws it, the next makes its image, later ones copy it; two
        // panels share a size.
        for (int pass = 0; pass < 3; ++pass) {
            const int worst = worstIn(paint(1, QRect()), host.rect());
            QVERIFY2(worst <= 3, qPrintable(QStringLiteral("differs by %1").arg(worst)));
        }
        // Parts of the screen: a panel's shadow below it, the room between panels, a corner.
        for (const QRect& part :
             {QRect(50, 172, 200, 40), QRect(262, 30, 66, 460), QRect(250, 160, 100, 100)}) {
            const int worst = worstIn(paint(1, part), part);
            QVERIFY2(worst <= 3, qPrintable(QStringLiteral("differs by %1 in %2,%3")
                                                .arg(worst)
                                                .arg(part.x())
                                                .arg(part.y())));
        }
    }

    // A destructive button's red title follows a new label (a language change).
    void destructiveButtonTakesANewTitle() {
        std::unique_ptr<LiquidButton> button(LiquidButton::destructive(QStringLiteral("Delete")));
        button->setLabel(QStringLiteral("Löschen"));
        QStringList drawn;
        for (auto* label : button->findChildren<QLabel*>())
            drawn << label->text();
        QCOMPARE(drawn, QStringList{QStringLiteral("Löschen")});
    }

    // A chart view set up by the kit is out of the Tab order and lets the panel behind show
    // through.
    void chartViewShowsThePanelBehind() {
        Window window;
        window.widget.setAutoFillBackground(true);
        QPalette colours = window.widget.palette();
        colours.setColor(QPalette::Window, Palette::opaqueSurface);
        window.widget.setPalette(colours);
        auto* view = new QChartView(new QChart);
        setUpChartView(view, ChartPointer::tracked);
        window.column->addWidget(view);
        QVERIFY(window.show());
        QCOMPARE(view->focusPolicy(), Qt::NoFocus);
        QVERIFY(view->viewport()->hasMouseTracking());
        const QImage shot = window.widget.grab().toImage();
        const QPoint inside = view->geometry().topLeft() + QPoint(2, 2);
        QCOMPARE(QColor(shot.pixel(inside)), Palette::opaqueSurface);
    }

    // The zone picker lists each zone once on a computer set to any name of universal time, with
    // the chosen name kept as its value; zones of other places stay apart, also where the time
    // zone database links one to the other.
    void timeZonesAreListedOnce_data() {
        QTest::addColumn<QString>("computer");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("expected"); // listed besides the zones offered anyway
        QTest::addColumn<QStringList>("left");     // zones offered anyway that are not listed
        const QStringList none;
        const QStringList utc{u"UTC"_s};
        QTest::newRow("Etc/UTC") << u"Etc/UTC"_s << QString() << QStringList{u"Etc/UTC"_s} << utc;
        QTest::newRow("UTC") << u"UTC"_s << QString() << none << none;
        QTest::newRow("Etc/Universal")
            << u"Etc/Universal"_s << QString() << QStringList{u"Etc/Universal"_s} << utc;
        QTest::newRow("Zulu, UTC chosen") << u"Zulu"_s << u"UTC"_s << none << none;
        QTest::newRow("Etc/UTC, Etc/Zulu chosen")
            << u"Etc/UTC"_s << u"Etc/Zulu"_s << QStringList{u"Etc/Zulu"_s} << utc;
        QTest::newRow("Etc/GMT, a zone chosen")
            << u"Etc/GMT"_s << u"Asia/Kolkata"_s << QStringList{u"Etc/GMT"_s, u"Asia/Kolkata"_s}
            << utc;
        QTest::newRow("Europe/Belgrade, linked with Ljubljana")
            << u"Europe/Belgrade"_s << QString() << QStringList{u"Europe/Belgrade"_s} << none;
        QTest::newRow("Europe/Rome, offered") << u"Europe/Rome"_s << QString() << none << none;
    }
    void timeZonesAreListedOnce() {
        QFETCH(QString, computer);
        QFETCH(QString, chosen);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, left);
        const QByteArray saved = qgetenv("TZ");
        const bool had = qEnvironmentVariableIsSet("TZ");
        const auto restore = qScopeGuard([&] { had ? qputenv("TZ", saved) : qunsetenv("TZ"); });
        qputenv("TZ", "Europe/Rome");
        const TimeZonePicker plain;
        QStringList offered;
        for (int i = 0; i < plain.count(); ++i)
            offered.append(plain.itemData(i).toString());
        QVERIFY(offered.contains(u"UTC"_s) && offered.contains(u"Europe/Ljubljana"_s));

        qputenv("TZ", computer.toLatin1());
        TimeZonePicker picker;
        if (!chosen.isEmpty())
            picker.setZone(chosen);
        QStringList values;
        QStringList shown;
        for (int i = 0; i < picker.count(); ++i) {
            values.append(picker.itemData(i).toString());
            shown.append(picker.itemText(i));
        }
        QStringList wanted = offered + expected;
        for (const QString& zone : left)
            wanted.removeAll(zone);
        wanted.sort();
        QStringList listed = values;
        listed.sort();
        QCOMPARE(listed, wanted);
        QCOMPARE(shown.count(u"UTC"_s), 1);
        shown.removeDuplicates();
        QCOMPARE(shown.size(), values.size());
        if (!chosen.isEmpty())
            QCOMPARE(picker.zone(), chosen);
    }
};

KESTRIN_TEST_MAIN(KitPiecesTest)
#include "tst_kitpieces.moc"
