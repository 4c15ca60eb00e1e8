#pragma once

#include "client/Plan.h"
#include "client/Profile.h"
#include "client/Workspace.h"
#include "design/FormSheet.h"

#include <QJsonObject>
#include <QPointer>

class QLabel;

namespace kestrin {

class AppStore;
class Field;
class Sheet;
class TextArea;

// The sheet in which a coach writes a note on one athlete for one planned session, with an
// optional video link. It opens with the user's own earlier note on that athlete and session, and
// closes only when the store published the change; otherwise it keeps the texts as typed and
// says why.
class TeamNoteEditor : public FormSheet {
    Q_OBJECT
public:
    TeamNoteEditor(AppStore* store, const Workspace& workspace, const Profile& member,
                   const Plan& plan, QWidget* parent = nullptr);

    // Shows an editor in a sheet of 550 × 560 points over `host`'s window.
    static Sheet* present(QWidget* host, AppStore* store, const Workspace& workspace,
                          const Profile& member, const Plan& plan);

    static constexpr qsizetype noteLimit = 4000;

    QString body() const;
    QString video() const;
    // A note within its limit and an acceptable video link.
    bool valid() const;
    bool canSave() const;
    // The change "Save changes" sends for the texts held now, untrimmed.
    QJsonObject payload() const;

private:
    QPointer<AppStore> store;
    QString athleteId;
    QString sessionId;

    TextArea* bodyEdit;
    Field* videoField;
    QLabel* invalidLine;

    void refresh();
    void retranslate();
    void save();
};

} // namespace kestrin
