#pragma once

#include "HeldReply.h"
#include "StandIn.h"

#include <QByteArray>
#include <QMutex>

#include <memory>
#include <optional>

namespace kestrin::test {

// Whether a request changes what the service keeps (a workspace change, a calendar event, the
// questionnaire, the language): any method but a read, outside the account's own credentials
// (signing in and out, the password, the export, the deletion) and a preview, which stores
// nothing.
bool isWrite(const RecordedRequest& request);

// A write told from another: its method, its path and the action its body names. A second
// request of the same signature is the same change sent again.
QByteArray signatureOf(const RecordedRequest& request);

// What the stand-in does with the client's next write, shared with the stand-in's threads. The
// check arms it just before the key press that may write, and disarms it once the window is at
// rest again.
class WriteGate {
public:
    enum class Mode {
        pass,         // every write goes to the demo
        failOnce,     // the next write is answered 500 and not stored; later ones go to the demo
        hold,         // every write is held (answered 500, not stored) until release()
        failNextLoad, // the next write goes to the demo; when it was stored, the load after it
                      // (the workspace, or the written resource) is answered 503 once
    };

    void arm(Mode next);
    // Back to passing every request on; held answers go.
    void disarm();
    // Lets the held answers go, and every later one.
    void release();
    // The writes that reached the hold.
    int heldArrivals() const;
    // The path of the load answered 503 since arm(); empty when none was.
    QByteArray failedLoad() const;

    // For the stand-in's handlers: a write answered as armed (`demo` gives the demo's answer), a
    // load answered 503 or nothing.
    std::optional<Reply> write(const RecordedRequest& request, const Handler& demo);
    std::optional<Reply> load(const RecordedRequest& request);

private:
    mutable QMutex lock;
    Mode mode = Mode::pass;
    std::shared_ptr<HeldReply> held;
    QByteArray loadToFail; // the resource whose next load fails ("/api/calendar")
    QByteArray failed;
};

} // namespace kestrin::test
