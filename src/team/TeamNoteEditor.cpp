#include "team/TeamNoteEditor.h"

#include "client/Text.h"
#include "design/Field.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/Palette.h"
#include "design/Sheet.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"
#include "team/TeamChanges.h"
#include "team/model/TeamRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kestrin {

TeamNoteEditor::TeamNoteEditor(AppStore* store, const Workspace& workspace, const Profile& member,
                               const Plan& plan, QWidget* parent)
    : QWidget(parent), store(store), athleteId(member.user_id), sessionId(plan.id) {
    setObjectName(QStringLiteral("TeamNoteEditor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Metrics::sheetPadding, Metrics::sheetPadding, Metrics::sheetPadding,
                               Metrics::sheetPadding);
    column->setSpacing(Metrics::formSpacing);

    auto* title = textLabel(L("Write coach note"), TextRole::cardTitle, this);
    column->addWidget(title);
    auto* subject = textLabel(member.name + QStringLiteral(" · ") + plan.name, TextRole::secondary,
                              this);
    subject->setWordWrap(true);
    column->addWidget(subject);

    bodyEdit = new QPlainTextEdit(this);
    bodyEdit->setObjectName(QStringLiteral("note-body"));
    bodyEdit->setAccessibleName(L("Note"));
    bodyEdit->setFixedHeight(180);
    bodyEdit->setFrameShape(QFrame::NoFrame);
    bodyEdit->setTabChangesFocus(true);
    bodyEdit->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border-radius: 12px; "
                       "padding: 12px; }")
            .arg(Palette::fieldSurface.name(), Palette::ink.name()));
    column->addWidget(bodyEdit);

    videoField = new Field(L("Video link (optional, HTTPS)"), false, this);
    videoField->input()->setObjectName(QStringLiteral("note-video"));
    column->addWidget(videoField);

    invalidLine = textLabel(L("Use an HTTPS video link and keep the note within 4,000 characters."),
                            TextRole::warning, this);
    invalidLine->setWordWrap(true);
    column->addWidget(invalidLine);

    notice = new Notice(QString(), this);
    notice->setObjectName(QStringLiteral("note-notice"));
    column->addWidget(notice);

    auto* buttons = new QHBoxLayout;
    cancelButton = new LiquidButton(L("Cancel"), false, false, this);
    cancelButton->setObjectName(QStringLiteral("note-cancel"));
    saveButton = new LiquidButton(L("Save changes"), true, false, this);
    saveButton->setObjectName(QStringLiteral("note-save"));
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
    column->addStretch(1);

    // Only the user's own note on this athlete and session is loaded.
    for (const auto& note : workspace.notes.value_or(QList<TeamNote>{})) {
        if (note.author_id == workspace.userId && note.athlete_id == athleteId &&
            note.session_id == sessionId) {
            bodyEdit->setPlainText(note.body);
            videoField->setValue(note.video_url);
            break;
        }
    }

    connect(bodyEdit, &QPlainTextEdit::textChanged, this, &TeamNoteEditor::refresh);
    connect(videoField, &Field::valueChanged, this, &TeamNoteEditor::refresh);
    connect(cancelButton, &QAbstractButton::clicked, this, &TeamNoteEditor::closeRequested);
    connect(saveButton, &QAbstractButton::clicked, this, &TeamNoteEditor::save);
    if (store) {
        connect(store, &AppStore::busyChanged, this, &TeamNoteEditor::refresh);
        connect(store, &AppStore::messageChanged, this, &TeamNoteEditor::refresh);
    }
    refresh();
}

Sheet* TeamNoteEditor::present(QWidget* host, AppStore* store, const Workspace& workspace,
                               const Profile& member, const Plan& plan) {
    auto* editor = new TeamNoteEditor(store, workspace, member, plan);
    auto* sheet = Sheet::presentContent(host, editor, QSize(550, 560), L("Write coach note"));
    connect(editor, &TeamNoteEditor::closeRequested, sheet, &Sheet::dismiss);
    editor->bodyEdit->setFocus(Qt::OtherFocusReason);
    return sheet;
}

QString TeamNoteEditor::body() const {
    return bodyEdit->toPlainText();
}

QString TeamNoteEditor::video() const {
    return videoField->value();
}

bool TeamNoteEditor::valid() const {
    const QString text = body();
    const bool withinLimit = text.size() <= noteLimit || text::characterCount(text) <= noteLimit;
    return withinLimit && validTeamVideo(video());
}

bool TeamNoteEditor::canSave() const {
    return store && !store->busy() && valid();
}

QJsonObject TeamNoteEditor::payload() const {
    return {{QStringLiteral("action"), QStringLiteral("note")},
            {QStringLiteral("athleteId"), athleteId},
            {QStringLiteral("sessionId"), sessionId},
            {QStringLiteral("body"), body()},
            {QStringLiteral("videoUrl"), video()}};
}

void TeamNoteEditor::refresh() {
    invalidLine->setVisible(!valid());
    showChangeNotice(notice, store, refusal);
    saveButton->setEnabled(canSave());
}

void TeamNoteEditor::save() {
    if (!canSave())
        return;
    refusal.clear();
    sendChange(store, payload(), this, [this](MutationOutcome outcome) {
        if (outcome == MutationOutcome::published) {
            Q_EMIT closeRequested();
            return;
        }
        refusal = unsentChangeText(outcome);
        refresh();
    });
}

} // namespace kestrin
