#include "report/ReportEditor.h"

#include "design/Brand.h"
#include "design/CaptionedControl.h"
#include "design/ChoicePicker.h"
#include "design/Divider.h"
#include "design/Eyebrow.h"
#include "design/Field.h"
#include "design/FocusKeeping.h"
#include "design/LText.h"
#include "design/Layouts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The editor's own inset (a fixed size of the questionnaire sheet, not a step of the scale).
constexpr int inset = 35;

LText* mutedText(const QString& value, TextRole role, QWidget* parent) {
    auto* label = styled(new LText(value, parent), role);
    label->setWordWrap(true);
    return label;
}

} // namespace

ReportEditor::ReportEditor(AppStore* store, QWidget* parent)
    : FormSheet(QString(), parent), store(store) {
    setObjectName(QStringLiteral("ReportEditor"));
    setAccessibleTitle(QString::fromUtf8(LKey("Season report")));
    setSizes(inset, Metrics::sectionSpacing);
    QWidget* body = form()->parentWidget();
    addAboveTitle(new Brand(body), Qt::AlignLeft);
    eyebrow = new Eyebrow(QString(), body);
    eyebrow->setObjectName(QStringLiteral("report-step"));
    addAboveTitle(eyebrow);
    styled(titleLabel(), TextRole::largeTitle);
    titleLabel()->setObjectName(QStringLiteral("report-title"));
    titleLabel()->setWordWrap(true);
    notice()->setObjectName(QStringLiteral("report-notice"));
    privacy = mutedText(QString(), TextRole::caption, body);
    privacy->setObjectName(QStringLiteral("report-privacy"));
    addFootRow(privacy);
    cancelButton()->setObjectName(QStringLiteral("report-close"));
    setCancelTitle(QString::fromUtf8(LKey("Close")));
    saveButton()->setObjectName(QStringLiteral("report-main"));
    connect(this, &FormSheet::cancelled, this, [this] {
        // Closing drops the answers; the store stops asking for onboarding.
        if (this->store)
            this->store->setShowOnboarding(false);
        Q_EMIT dismissRequested();
    });
    connect(this, &FormSheet::saveRequested, this, &ReportEditor::advance);
    rebuild();

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { rebuild(); });
    if (store) {
        connect(store, &AppStore::busyChanged, this, [this] { refreshState(); });
        connect(store, &AppStore::messageChanged, this, [this] { refreshState(); });
        connect(store, &AppStore::reportUnavailableChanged, this, [this] { rebuild(); });
        // Refreshes bring new snapshots while the user types: the page is rebuilt only when the
        // questionnaire or the privacy note it depends on changes.
        connect(store, &AppStore::workspaceChanged, this, [this] {
            if (role() != shownRole || sharedWithStaff(currentWorkspace()) != shownShared)
                rebuild();
        });
        // A successful save stops the onboarding, which closes the sheet.
        connect(store, &AppStore::showOnboardingChanged, this, [this](bool show) {
            if (show)
                return;
            if (auto* sheet = Sheet::enclosing(this))
                sheet->dismiss();
        });
    }
}

Sheet* ReportEditor::present(AppStore* store, QWidget* host) {
    return (new ReportEditor(store))->presentOver(host, sheetSize);
}

QString ReportEditor::stepTitle(int step) {
    switch (step) {
    case 0:
        return QString::fromUtf8(LKey("Your base."));
    case 1:
        return QString::fromUtf8(LKey("Your training."));
    case 2:
        return QString::fromUtf8(LKey("Your direction."));
    default:
        return QString::fromUtf8(LKey("Your season. Your report."));
    }
}

bool ReportEditor::sharedWithStaff(const Workspace* workspace) {
    return workspace &&
           (!workspace->profile || workspace->profile->requested_role == Role::athlete);
}

Role ReportEditor::role() const {
    if (store && store->workspace() && store->workspace()->profile)
        return store->workspace()->profile->requested_role;
    return Role::athlete;
}

QList<Question> ReportEditor::page() const {
    const auto pages = questions(role());
    return pages.value(qMin(currentStep, 2));
}

void ReportEditor::showEvent(QShowEvent* event) {
    // The form orders its controls there: an order set before the editor was placed in its
    // sheet need not hold there.
    FormSheet::showEvent(event);
    if (!watchingSheet) {
        if (auto* sheet = Sheet::enclosing(this)) {
            watchingSheet = true;
            // However the sheet closes, the store stops asking for onboarding.
            connect(sheet, &Sheet::dismissed, this, [this] {
                if (store)
                    store->setShowOnboarding(false);
            });
        }
    }
    if (!started) {
        started = true;
        load(QPointer<ReportEditor>(this), store);
    }
}

QCoro::Task<> ReportEditor::load(QPointer<ReportEditor> self, QPointer<AppStore> store) {
    if (!store)
        co_return;
    co_await store->loadReport();
    if (!self || !store)
        co_return;
    // Whatever was typed meanwhile gives way to the report (or to empty answers).
    self->edited = store->report() ? store->report()->answers : QMap<QString, QString>();
    // An old answer that is not one of the choices; left as it is, it would block its page.
    const QString focus = QStringLiteral("trainingFocus");
    if (self->edited.value(focus) == u"Building a routine")
        self->edited.insert(focus, QString());
    self->loaded = true;
    self->rebuild();
}

QCoro::Task<> ReportEditor::save(QPointer<AppStore> store, QMap<QString, QString> answers) {
    // Its result is not read: a success closes the sheet through the store, a failure is on
    // the status line.
    if (store)
        co_await store->saveReport(answers);
}

const Workspace* ReportEditor::currentWorkspace() const {
    return store && store->workspace() ? &*store->workspace() : nullptr;
}

QWidget* ReportEditor::firstRowControl() const {
    for (int i = 0; i < form()->count(); ++i) {
        QWidget* row = form()->itemAt(i)->widget();
        if (!row)
            continue;
        QList<QWidget*> parts{row};
        parts += row->findChildren<QWidget*>();
        for (QWidget* part : parts) {
            if (part->window() == window() && takesTabFocusNow(part))
                return part;
        }
    }
    return nullptr;
}

void ReportEditor::rebuild() {
    QWidget* body = form()->parentWidget();
    // The control that had the keyboard keeps it in the new rows, when it is there again.
    const FocusPlace focus = FocusPlace::of(body);
    const bool byKeyboard = window()->testAttribute(Qt::WA_KeyboardFocusChange);
    const bool turned = currentStep != shownStep;
    shownStep = currentStep;
    shownRole = role();
    shownShared = sharedWithStaff(currentWorkspace());
    // Rebuilt also from a click inside the old rows: they leave at once, and go later.
    clearLayout(form());

    eyebrow->setSource(
        L("%1 report · %2 of %3")
            .arg(L(role().title()), QString::number(currentStep + 1), QString::number(stepCount)));
    setTitle(stepTitle(currentStep));
    auto* progress = new QProgressBar(body);
    progress->setObjectName(QStringLiteral("report-progress"));
    progress->setRange(0, stepCount);
    progress->setValue(currentStep + 1);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    progress->setAccessibleName(eyebrow->text());
    addRow(progress);

    const bool unavailable = store && store->reportUnavailable();
    if (unavailable) {
        auto* closed = new Notice(
            L("This server has not enabled private reports yet. Nothing has been saved. You can "
              "continue to your workspace and return when the report service is available."),
            body);
        closed->setObjectName(QStringLiteral("report-unavailable"));
        addRow(closed);
        auto* proceed = new LiquidButton(L("Continue to workspace"), body);
        proceed->setObjectName(QStringLiteral("report-continue-to-workspace"));
        connect(proceed, &QAbstractButton::clicked, this, [this] { dismiss(); });
        addRow(proceed, Qt::AlignLeft);
    } else if (currentStep < reviewStep) {
        buildPage();
    } else {
        buildReview();
    }
    // Without the report service only "Continue to workspace" is offered.
    privacy->setValue(
        shownShared
            ? QString::fromUtf8(
                  LKey("You and your approved coaches and team leaders can read this report. "
                       "Save it to keep your answers; drafts are not stored. Please avoid health "
                       "or other sensitive information."))
            : QString::fromUtf8(
                  LKey("Only you can read your season report. Save it to keep your answers; "
                       "drafts are not stored. Please avoid health or other sensitive "
                       "information.")));
    for (QWidget* part : {static_cast<QWidget*>(privacy), static_cast<QWidget*>(cancelButton()),
                          static_cast<QWidget*>(saveButton())}) {
        if (unavailable)
            hideWithoutHandingFocus(part);
        else
            part->show();
    }
    showBack(!unavailable && currentStep >= 1);
    // The new rows are shown now, not with the next turn of the event loop, so that the
    // keyboard finds them at once.
    for (int i = 0; i < form()->count(); ++i) {
        if (QWidget* row = form()->itemAt(i)->widget())
            row->show();
    }
    orderControls();
    refreshState();
    // A field of the page left behind (Return pressed in it, "Back" gone on the first page):
    // the new page starts at its first control.
    const bool leftBehind =
        !focus.isEmpty() && (!focus.control() || !body->isAncestorOf(focus.control()));
    if (QWidget* first =
            turned && leftBehind && !QApplication::focusWidget() ? firstRowControl() : nullptr)
        first->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
    else
        focus.restore(body);
}

void ReportEditor::showBack(bool shown) {
    if (shown && !back) {
        back = new LiquidButton(QString(), form()->parentWidget());
        back->setObjectName(QStringLiteral("report-back"));
        connect(back, &QAbstractButton::clicked, this, [this] {
            currentStep = qMax(0, currentStep - 1);
            rebuild();
        });
        addLeadingButton(back);
        back->show();
    } else if (!shown && back) {
        // It may be the button that was just clicked: it leaves at once, and goes later.
        retireWidget(back);
        back = nullptr;
    }
    if (back)
        back->setLabel(L("Back"));
}

void ReportEditor::buildPage() {
    for (const auto& question : page())
        buildQuestion(question);
}

void ReportEditor::buildQuestion(const Question& question) {
    auto* block = new QWidget(form()->parentWidget());
    block->setObjectName(QStringLiteral("question-") + question.key);
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Metrics::captionSpacing);
    const QString label = L(question.label);
    const QString key = question.key;
    if (!question.options.isEmpty()) {
        auto* picker = new ChoicePicker(block);
        picker->setObjectName(QStringLiteral("answer-") + key);
        picker->addItem(L("Choose an answer"), QString());
        for (const auto& option : question.options)
            picker->addItem(L(option), option);
        const QString answer = edited.value(key);
        // An answer that is none of the choices shows no choice; the page then cannot continue.
        const int index = answer.isEmpty() ? 0 : picker->findData(answer);
        picker->setPlaceholderText(L("Choose an answer"));
        picker->setCurrentIndex(index);
        // Every choice counts, however it was made (the mouse, keys, an assistive technology).
        connect(picker, &QComboBox::currentIndexChanged, this, [this, picker, key](int chosen) {
            if (chosen < 0)
                return;
            edited.insert(key, picker->itemData(chosen).toString());
            refreshState();
        });
        stack->addWidget(new CaptionedControl(label, picker, block));
    } else {
        const QString shown = question.required ? label : label + u' ' + L("(optional)");
        auto* field = new Field(shown, false, block);
        field->setObjectName(QStringLiteral("answer-") + key);
        field->setValue(edited.value(key));
        // Every text the field takes is the answer, however it was set (typed, pasted, set
        // through the accessibility interface); an emptied field keeps an empty entry.
        connect(field, &Field::valueChanged, this, [this, key](const QString& text) {
            edited.insert(key, text);
            refreshState();
        });
        stack->addWidget(field);
    }
    if (key == u"trainingBase") {
        auto* hint =
            mutedText(LKey("Town or resort only; no home address."), TextRole::caption, block);
        stack->addWidget(hint);
    }
    addRow(block);
}

void ReportEditor::buildReview() {
    for (const auto& step : questions(role())) {
        for (const auto& question : step) {
            auto* block = new QWidget(form()->parentWidget());
            block->setObjectName(QStringLiteral("review-") + question.key);
            auto* stack = new QVBoxLayout(block);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(Metrics::labelSpacing);
            stack->addWidget(mutedText(question.label, TextRole::secondary, block));
            const auto answer = edited.constFind(question.key);
            auto* value = styled(new LText(answer == edited.constEnd()
                                               ? QString::fromUtf8(LKey("Not provided"))
                                               : *answer,
                                           block),
                                 TextRole::body);
            value->setObjectName(QStringLiteral("review-answer"));
            value->setWordWrap(true);
            // An emptied answer still takes its line.
            value->setMinimumHeight(value->fontMetrics().height());
            stack->addWidget(value);
            stack->addWidget(new Divider(block));
            addRow(block);
        }
    }
}

void ReportEditor::refreshState() {
    const bool unavailable = store && store->reportUnavailable();
    setMessage(store && !unavailable ? store->message() : QString());
    setBusy(store && store->busy());
    setSaveTitle(
        QString::fromUtf8(currentStep == reviewStep ? LKey("Save report") : LKey("Continue")));
    // The review is not checked again: each page was checked on the way.
    setSaveEnabled(currentStep == reviewStep || validAnswers(page(), edited));
}

void ReportEditor::advance() {
    if (!saveButton()->isEnabled() || saveButton()->isHidden())
        return;
    if (currentStep < reviewStep) {
        ++currentStep;
        rebuild();
        return;
    }
    save(store, edited);
}

void ReportEditor::dismiss() {
    // Closing drops the answers; the store stops asking for onboarding.
    if (store)
        store->setShowOnboarding(false);
    if (auto* sheet = Sheet::enclosing(this))
        sheet->dismiss();
    Q_EMIT dismissRequested();
}

} // namespace kestrin
