#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <memory>

namespace kestrin::test {

// An HTTPS front on loopback that speaks HTTP/2 (negotiated as "h2"), as a reverse proxy before
// the service does, and answers every request with one scripted reply. It stops gracefully as
// such a front does on a reload: a connection told to go away answers its next request with a
// GOAWAY frame that names no stream as processed (NO_ERROR, last stream 0), and takes nothing
// more on that connection. The client then knows that the front never handled the request.
class Http2Front {
public:
    Http2Front();
    ~Http2Front();
    Http2Front(const Http2Front&) = delete;
    Http2Front& operator=(const Http2Front&) = delete;

    QUrl origin() const; // https://127.0.0.1:port

    // The reply to every request that is not refused (200 with "{}" until set).
    void answer(int status, const QByteArray& body);
    // The next `count` requests each meet a graceful stop of their connection.
    void goAwayBefore(int count = 1);
    // The next request is answered, and its connection then stops gracefully at once (in the
    // same write as the answer): the client finds the connection it kept closed.
    void goAwayAfterNextAnswer();

    // One request as the front received it.
    struct Request {
        int connection = 0; // 1 for the first connection the front accepted
        QByteArray method;  // GET or POST; empty for another method
        bool withBody = false;
        bool refused = false; // met a GOAWAY
    };
    QList<Request> requests() const;
    int connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace kestrin::test
