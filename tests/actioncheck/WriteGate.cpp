#include "WriteGate.h"

#include <QJsonObject>

namespace kestrin::test {

namespace {

Reply serverError() {
    return Reply::json(QByteArrayLiteral("{\"error\":\"The change could not be stored.\"}"), 500);
}

Reply unavailable() {
    return Reply::json(QByteArrayLiteral("{\"error\":\"The service is busy. Try again soon.\"}"),
                       503);
}

// The resource a path belongs to: "/api/calendar" for "/api/calendar/import".
QByteArray resourceOf(const QByteArray& path) {
    // The search starts at index 5, just past "/api/": for "/api/calendar/import" the next slash
    // is at 13, giving "/api/calendar"; "/api/workspace" has none and is returned whole.
    const qsizetype next = path.indexOf('/', qsizetype(sizeof("/api/") - 1));
    return next < 0 ? path : path.left(next);
}

} // namespace

bool isWrite(const RecordedRequest& request) {
    if (request.method == "GET" || request.method == "HEAD" || request.method == "OPTIONS")
        return false;
    if (request.path.startsWith("/api/auth/") || request.path == "/api/account-export")
        return false;
    // A body that names no action counts as a write; only an explicit preview is let through.
    return request.json().value(QStringLiteral("action")).toString() != QStringLiteral("preview");
}

QByteArray signatureOf(const RecordedRequest& request) {
    return request.method + ' ' + request.path + ' ' +
           request.json().value(QStringLiteral("action")).toString().toUtf8();
}

void WriteGate::arm(Mode next) {
    QMutexLocker locked(&lock);
    mode = next;
    loadToFail.clear();
    failed.clear();
    // Each arm to hold makes a fresh held reply, so heldArrivals() counts from this arm only.
    if (next == Mode::hold)
        held = std::make_shared<HeldReply>(serverError());
}

void WriteGate::disarm() {
    std::shared_ptr<HeldReply> going;
    {
        QMutexLocker locked(&lock);
        mode = Mode::pass;
        loadToFail.clear();
        // Moving it out empties the gate, so later writes no longer see a held reply.
        going = std::move(held);
    }
    if (going)
        going->release();
}

void WriteGate::release() {
    std::shared_ptr<HeldReply> holding;
    {
        QMutexLocker locked(&lock);
        // A copy, not a move: the reply stays in place, so writes arriving after release still
        // reach it.
        holding = held;
    }
    if (holding)
        holding->release();
}

int WriteGate::heldArrivals() const {
    QMutexLocker locked(&lock);
    return held ? held->arrivals() : 0;
}

QByteArray WriteGate::failedLoad() const {
    QMutexLocker locked(&lock);
    return failed;
}

std::optional<Reply> WriteGate::write(const RecordedRequest& request, const Handler& demo) {
    Mode now = Mode::pass;
    std::shared_ptr<HeldReply> holding;
    {
        QMutexLocker locked(&lock);
        now = mode;
        holding = held;
        // Reset under the same lock as the read, so of two concurrent writes only one sees the
        // one-shot mode.
        if (mode == Mode::failOnce || mode == Mode::failNextLoad)
            mode = Mode::pass;
    }
    switch (now) {
    case Mode::pass:
        break;
    case Mode::failOnce:
        return serverError();
    case Mode::hold:
        // Waits here (in the stand-in's thread) until the check lets it go.
        return holding->handler()(request);
    case Mode::failNextLoad: {
        std::optional<Reply> reply = demo(request);
        // Only a stored write arms the failing load: 201 / 100 is 2, while 500 / 100 is 5.
        if (reply && reply->status / 100 == 2) {
            QMutexLocker locked(&lock);
            loadToFail = resourceOf(request.path);
        }
        return reply;
    }
    }
    return demo(request);
}

std::optional<Reply> WriteGate::load(const RecordedRequest& request) {
    QMutexLocker locked(&lock);
    if (loadToFail.isEmpty() || request.method != "GET")
        return std::nullopt;
    // A workspace GET matches whatever resource was written.
    if (request.path != "/api/workspace" && resourceOf(request.path) != loadToFail)
        return std::nullopt;
    // Cleared before answering, so just one load fails per stored write.
    loadToFail.clear();
    failed = request.path;
    return unavailable();
}

} // namespace kestrin::test
