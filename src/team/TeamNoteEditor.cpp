#include "team/TeamNoteEditor.h"

#include "client/Text.h"
#include "design/Field.h"
#include "design/LText.h"
#include "design/LiquidButton.h"
#include "design/Notice.h"
#include "design/Sheet.h"
#include "design/TextArea.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "team/model/TeamRules.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kestrin {

namespace {
constexpr int noteLines = 7; // the box the earlier field had: 180 points
} // namespace

TeamNoteEditor::TeamNoteEditor(AppStore* store, const Workspace& workspace, const Profile& member,
                               const Plan& plan, QWidget* parent)
    : FormSheet(QString::fromUtf8(LKey("Write coach note")), parent), store(store),
      athleteId(member.user_id), sessionId(plan.id) {
    setObjectName(QStringLiteral("TeamNoteEditor"));
    notice()->setObjectName(QStringLiteral("note-notice"));
    cancelButton()->setObjectName(QStringLiteral("note-cancel"));
    saveButton()->setObjectName(QStringLiteral("note-save"));
    QWidget* body = form()->parentWidget();

    auto* subject =
        textLabel(member.name + QStringLiteral(" · ") + plan.name, TextRole::secondary, body);
    subject->setWordWrap(true);
    addRow(subject);

    bodyEdit = new TextArea(QString(), body);
    bodyEdit->setObjectName(QStringLiteral("note-body"));
    bodyEdit->setCaptionShown(false);
    bodyEdit->setLines(noteLines);
    addRow(bodyEdit);

    videoField = new Field(QString(), false, body);
    videoField->input()->setObjectName(QStringLiteral("note-video"));
    addRow(videoField);

    invalidLine = styled(
        new LText("Use an HTTPS video link and keep the note within 4,000 characters.", body),
        TextRole::warning);
    invalidLine->setWordWrap(true);
    addRow(invalidLine);

    // Only the user's own note on this athlete and session is loaded.
    for (const auto& note : workspace.notes.value_or(QList<TeamNote>{})) {
        if (note.author_id == workspace.userId && note.athlete_id == athleteId &&
            note.session_id == sessionId) {
            bodyEdit->setValue(note.body);
            videoField->setValue(note.video_url);
            break;
        }
    }

    connect(bodyEdit, &TextArea::valueChanged, this, &TeamNoteEditor::refresh);
    connect(videoField, &Field::valueChanged, this, &TeamNoteEditor::refresh);
    connect(this, &FormSheet::saveRequested, this, &TeamNoteEditor::save);
    if (store)
        connect(store, &AppStore::busyChanged, this, &TeamNoteEditor::refresh);
    saveThrough(store);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &TeamNoteEditor::retranslate);
    retranslate();
}

Sheet* TeamNoteEditor::present(QWidget* host, AppStore* store, const Workspace& workspace,
                               const Profile& member, const Plan& plan) {
    return (new TeamNoteEditor(store, workspace, member, plan))->presentOver(host, QSize(550, 560));
}

void TeamNoteEditor::retranslate() {
    bodyEdit->setLabel(L("Note"));
    videoField->setLabel(L("Video link (optional, HTTPS)"));
    refresh();
}

QString TeamNoteEditor::body() const {
    return bodyEdit->value();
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
    setSaveEnabled(canSave());
}

void TeamNoteEditor::save() {
    if (canSave())
        publishChange(payload());
}

} // namespace kestrin
