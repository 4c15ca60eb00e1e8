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
// It can also hold answers, go away while streams wait on it, and break a stream off after
// reading its request, so that a test acts on the front's own events rather than on time.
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

    // How the next request, read whole, ends without a complete answer: its stream reset
    // (RST_STREAM with `code`) at once, or after a 200 head and half of the declared body, or
    // its connection closed after that head and half a body.
    enum class Break { reset, headThenReset, headThenClose };
    void breakNext(Break how, quint32 code = 0);

    // The answers of the next `count` requests read (of every one when negative) wait until
    // release(), which lets them go and every later one pass.
    void hold(int count = -1);
    void release();

    // Goes away now on every open connection, as a reloaded reverse proxy does: the GOAWAY
    // (NO_ERROR) names as the last stream it took the `took`-th stream read on the connection
    // (every one read so far when negative, the held ones included), and a PING follows it.
    // Streams up to that one are still answered (a held one once released), later ones are left
    // unhandled, and the connection closes once every stream it took has its answer.
    void goAwayNow(int took = -1);
    // Whether the client has read the GOAWAY of goAwayNow() on every connection it went to: it
    // answered the PING, or it closed the connection.
    bool goAwayRead() const;

    // New connections take at most `count` streams at a time (SETTINGS_MAX_CONCURRENT_STREAMS).
    void limitStreams(int count);

    // One request as the front received it.
    struct Request {
        int connection = 0; // 1 for the first connection the front accepted
        quint32 stream = 0;
        QByteArray method; // GET or POST; empty for another method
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
