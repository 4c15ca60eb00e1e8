#include "report/ReportView.h"

#include "client/Questionnaire.h"
#include "design/Eyebrow.h"
#include "design/FocusKeeping.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/TextRole.h"
#include "report/ReportEditor.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The place of the part under the title in the section's column.
constexpr int bodyIndex = 3;

QVBoxLayout* stackOf(QWidget* part) {
    auto* stack = new QVBoxLayout(part);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(Metrics::sectionSpacing);
    return stack;
}

// The answered questions of the report's own role, in their order; answers to other keys are
// not shown.
QList<std::pair<Question, QString>> answered(const Report& report) {
    QList<std::pair<Question, QString>> shown;
    for (const auto& page : questions(report.role)) {
        for (const auto& question : page) {
            const QString answer = report.answers.value(question.key);
            if (!answer.isEmpty())
                shown.append({question, answer});
        }
    }
    return shown;
}

QStringList keysOf(const Report& report) {
    QStringList keys{report.role.rawValue()};
    for (const auto& [question, answer] : answered(report))
        keys.append(question.key);
    return keys;
}

} // namespace

ReportView::ReportView(AppStore* store, QWidget* parent)
    : SectionScreen(parent), store(store), content(new QWidget(this)) {
    setObjectName(QStringLiteral("ReportView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    column = stackOf(content);

    eyebrow = new Eyebrow(QString(), content);
    column->addWidget(eyebrow);
    privacy = textLabel(QString(), TextRole::detail, content);
    privacy->setObjectName(QStringLiteral("report-privacy"));
    column->addWidget(privacy);
    column->addWidget(styled(new LText("Your season report.", content), TextRole::largeTitle));
    offer = wanted();
    body = buildBody();
    // The part takes the rest of the column (its own stretch under its controls): the shadows
    // of its buttons are not cut at its edge.
    column->insertWidget(bodyIndex, body, 1);
    layout->addWidget(content);
    retranslate();

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { retranslate(); });
    if (store) {
        connect(store, &AppStore::reportChanged, this, [this] { follow(); });
        connect(store, &AppStore::reportUnavailableChanged, this, [this] { follow(); });
        // The privacy line is all the section takes from the workspace.
        connect(store, &AppStore::workspaceChanged, this, [this] { showPrivacy(); });
    }
}

void ReportView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the section comes on screen (not when the window comes back from the dock).
    if (!event->spontaneous() && store)
        store->loadReport();
}

ReportView::Offer ReportView::wanted() const {
    if (store && store->reportUnavailable())
        return Offer::retry;
    if (store && store->report())
        return Offer::answers;
    return Offer::invitation;
}

void ReportView::follow() {
    const Offer next = wanted();
    if (next == offer) {
        // A newer report of the same questions takes its answers in place; other questions
        // make the rows anew, which hold no control.
        if (offer == Offer::answers && !fillRows(*store->report())) {
            auto* stack = static_cast<QVBoxLayout*>(body->layout());
            rows = replaceContent(body, rows, [this, stack] {
                QWidget* made = buildRows(*store->report(), body);
                stack->insertWidget(0, made);
                return made;
            });
        }
        return;
    }
    // Another offer: the part is made anew, and the keyboard goes to its control (after
    // "Retry report", to what the report offers now).
    offer = next;
    body = replaceContent(content, body, [this] {
        QWidget* made = buildBody();
        column->insertWidget(bodyIndex, made, 1);
        return made;
    });
    retranslate();
}

void ReportView::retranslate() {
    eyebrow->setSource(L("Your season report"));
    showPrivacy();
    if (notice)
        notice->setText(L("Your report is temporarily unavailable. Retry to reconnect."));
    switch (offer) {
    case Offer::retry:
        action->setLabel(L("Retry report"));
        break;
    case Offer::answers:
        action->setLabel(L("Edit report"));
        break;
    case Offer::invitation:
        action->setLabel(L("Complete my report"));
        break;
    }
}

QWidget* ReportView::buildBody() {
    auto* part = new QWidget(content);
    part->setObjectName(QStringLiteral("report-body"));
    auto* stack = stackOf(part);
    notice = nullptr;
    rows = nullptr;
    rowKeys.clear();
    switch (offer) {
    case Offer::retry:
        notice = new Notice(QString(), part);
        notice->setObjectName(QStringLiteral("report-unavailable"));
        stack->addWidget(notice);
        action = new LiquidButton(QString(), part);
        action->setObjectName(QStringLiteral("report-retry"));
        connect(action, &QAbstractButton::clicked, this, [this] {
            if (store)
                store->loadReport();
        });
        break;
    case Offer::answers:
        rows = buildRows(*store->report(), part);
        stack->addWidget(rows);
        action = new LiquidButton(QString(), part);
        action->setObjectName(QStringLiteral("report-edit"));
        connect(action, &QAbstractButton::clicked, this, [this] {
            if (store)
                store->setShowOnboarding(true);
        });
        break;
    case Offer::invitation: {
        auto* invitation =
            styled(new LText("Set your training base, focus, and goals.", part), TextRole::body);
        invitation->setWordWrap(true);
        stack->addWidget(invitation);
        action = new LiquidButton(QString(), LiquidButton::Prominent, part);
        action->setObjectName(QStringLiteral("report-complete"));
        connect(action, &QAbstractButton::clicked, this, [this] {
            if (store)
                store->setShowOnboarding(true);
        });
        break;
    }
    }
    stack->addWidget(action, 0, Qt::AlignLeft);
    stack->addStretch(1);
    return part;
}

void ReportView::showPrivacy() {
    privacy->setText(sharedWithStaff() ? L("You and your approved coaches and team leaders can "
                                           "read this report. Other athletes cannot.")
                                       : L("Only you can read your season report."));
}

bool ReportView::sharedWithStaff() const {
    return store &&
           ReportEditor::sharedWithStaff(store->workspace() ? &*store->workspace() : nullptr);
}

QWidget* ReportView::buildRows(const Report& report, QWidget* parent) {
    auto* made = new QWidget(parent);
    made->setObjectName(QStringLiteral("report-rows"));
    auto* stack = stackOf(made);
    for (const auto& [question, answer] : answered(report)) {
        auto* panel = new Glass(made);
        panel->setObjectName(QStringLiteral("report-row-") + question.key);
        panel->column()->setSpacing(Metrics::rowSpacing);
        auto* label = styled(new LText(question.label, panel), TextRole::secondary);
        label->setWordWrap(true);
        auto* value = styled(new LText(answer, panel), TextRole::heading);
        value->setObjectName(QStringLiteral("report-answer"));
        value->setWordWrap(true);
        panel->column()->addWidget(label);
        panel->column()->addWidget(value);
        stack->addWidget(panel);
    }
    rowKeys = keysOf(report);
    return made;
}

bool ReportView::fillRows(const Report& report) {
    if (!rows || keysOf(report) != rowKeys)
        return false;
    for (const auto& [question, answer] : answered(report)) {
        auto* panel = rows->findChild<QWidget*>(QStringLiteral("report-row-") + question.key,
                                                Qt::FindDirectChildrenOnly);
        if (auto* value =
                panel ? panel->findChild<LText*>(QStringLiteral("report-answer")) : nullptr)
            value->setValue(answer);
    }
    return true;
}

} // namespace kestrin
