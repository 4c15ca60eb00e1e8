#include "report/ReportView.h"

#include "client/Questionnaire.h"
#include "design/Eyebrow.h"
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

ReportView::ReportView(AppStore* store, QWidget* parent)
    : SectionScreen(parent), store(store), layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("ReportView"));
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { rebuild(); });
    if (store) {
        connect(store, &AppStore::reportChanged, this, [this] { rebuild(); });
        connect(store, &AppStore::reportUnavailableChanged, this, [this] { rebuild(); });
        // The privacy line is all the section takes from the workspace.
        connect(store, &AppStore::workspaceChanged, this, [this] {
            if (sharedWithStaff() != shared)
                rebuild();
        });
    }
}

void ReportView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the section comes on screen (not when the window comes back from the dock).
    if (!event->spontaneous() && store)
        store->loadReport();
}

void ReportView::rebuild() {
    if (content) {
        layout->removeWidget(content);
        content->setParent(nullptr);
        content->deleteLater();
    }
    content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sectionSpacing);

    column->addWidget(new Eyebrow(L("Your season report"), content));
    shared = sharedWithStaff();
    auto* privacy = textLabel(shared ? L("You and your approved coaches and team leaders can read "
                                         "this report. Other athletes cannot.")
                                     : L("Only you can read your season report."),
                              TextRole::detail, content);
    privacy->setObjectName(QStringLiteral("report-privacy"));
    column->addWidget(privacy);
    auto* title = styled(new LText("Your season report.", content), TextRole::largeTitle);
    column->addWidget(title);

    if (store && store->reportUnavailable()) {
        auto* notice =
            new Notice(L("Your report is temporarily unavailable. Retry to reconnect."), content);
        notice->setObjectName(QStringLiteral("report-unavailable"));
        column->addWidget(notice);
        auto* retry = new LiquidButton(L("Retry report"), false, false, content);
        retry->setObjectName(QStringLiteral("report-retry"));
        column->addWidget(retry, 0, Qt::AlignLeft);
        connect(retry, &QAbstractButton::clicked, this, [this] {
            if (store)
                store->loadReport();
        });
    } else if (store && store->report()) {
        column->addWidget(buildRows(*store->report()));
        auto* edit = new LiquidButton(L("Edit report"), content);
        edit->setObjectName(QStringLiteral("report-edit"));
        column->addWidget(edit, 0, Qt::AlignLeft);
        connect(edit, &QAbstractButton::clicked, this, [this] {
            if (store)
                store->setShowOnboarding(true);
        });
    } else {
        auto* invitation =
            styled(new LText("Set your training base, focus, and goals.", content), TextRole::body);
        invitation->setWordWrap(true);
        column->addWidget(invitation);
        auto* complete = new LiquidButton(L("Complete my report"), true, false, content);
        complete->setObjectName(QStringLiteral("report-complete"));
        column->addWidget(complete, 0, Qt::AlignLeft);
        connect(complete, &QAbstractButton::clicked, this, [this] {
            if (store)
                store->setShowOnboarding(true);
        });
    }
    column->addStretch(1);
    layout->addWidget(content);
}

bool ReportView::sharedWithStaff() const {
    return store &&
           ReportEditor::sharedWithStaff(store->workspace() ? &*store->workspace() : nullptr);
}

QWidget* ReportView::buildRows(const Report& report) {
    auto* rows = new QWidget(content);
    rows->setObjectName(QStringLiteral("report-rows"));
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::sectionSpacing);
    // The questions of the report's own role; answers to other keys are not shown.
    for (const auto& page : questions(report.role)) {
        for (const auto& question : page) {
            const QString answer = report.answers.value(question.key);
            if (answer.isEmpty())
                continue;
            auto* panel = new Glass(rows);
            panel->setObjectName(QStringLiteral("report-row-") + question.key);
            panel->column()->setSpacing(Metrics::rowSpacing);
            auto* label = styled(new LText(question.label, panel), TextRole::secondary);
            label->setWordWrap(true);
            auto* value = styled(new LText(answer, panel), TextRole::heading);
            value->setObjectName(QStringLiteral("report-answer"));
            value->setWordWrap(true);
            panel->column()->addWidget(label);
            panel->column()->addWidget(value);
            column->addWidget(panel);
        }
    }
    return rows;
}

} // namespace kestrin
