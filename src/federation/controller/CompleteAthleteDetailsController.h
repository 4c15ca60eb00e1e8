#pragma once

#include "federation/model/CompleteAthleteResponse.h"
#include "state/KeyedLoad.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace kestrin {

class AppStore;

// The load of one team member's details (season report, assigned sessions, coaching notes): one
// GET per member. Another member cancels the running load; a load that is superseded or cancelled
// writes nothing, so the panel never shows one member's answer under another's name.
class CompleteAthleteDetailsController : public QObject {
    Q_OBJECT
public:
    explicit CompleteAthleteDetailsController(AppStore* store, QObject* parent = nullptr);
    ~CompleteAthleteDetailsController() override;

    QString athleteId() const { return member; }
    // Shows another member: clears the answer and the error and loads again. The same member
    // again changes nothing.
    void setAthlete(const QString& athleteId);

    const std::optional<CompleteAthleteResponse>& detail() const { return answer; }
    QString error() const { return failure; }
    bool loading() const { return !answer && failure.isEmpty(); }

Q_SIGNALS:
    void changed();

private:
    QPointer<AppStore> store;
    QString member;
    bool started = false;
    std::optional<CompleteAthleteResponse> answer;
    QString failure;
    KeyedLoad details;
};

} // namespace kestrin
