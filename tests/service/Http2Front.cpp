/*
 * Runs a small HTTP/2 server over TLS on a loopback port, on a thread of its own, and lets tests
 * script its answers and its misbehaviour through Http2Front. Listener accepts each socket,
 * numbers it and wraps it in a Connection. The Connection checks that ALPN chose HTTP/2, reads the
 * preface and the frames, and decodes only enough of each header block to log the method. It then
 * answers, holds, refuses or breaks off each stream as the shared Script says. Script is the one
 * state shared by the test's thread and the front's thread, and it is used only under its mutex.
 * The public methods either set it or run code on the front's thread through a blocking queued
 * call, so their effect is in place when they return.
 */
#include "Http2Front.h"
#include "TestPaths.h"

#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kestrin::test {

namespace {

// The frames and flags of HTTP/2 that the front reads or writes.
enum FrameType : quint8 {
    dataFrame = 0,
    headersFrame = 1,
    resetFrame = 3,
    settingsFrame = 4,
    pingFrame = 6,
    goAwayFrame = 7,
    continuationFrame = 9,
};
// endStream and ack are the same bit; which one it means depends on the frame type (DATA or
// HEADERS against SETTINGS or PING).
constexpr quint8 endStream = 0x1;
constexpr quint8 ack = 0x1;
constexpr quint8 endHeaders = 0x4;
constexpr quint8 padded = 0x8;
constexpr quint8 priority = 0x20;
// Every frame starts with a 9-byte head: a 24-bit length, the type, the flags and a 31-bit stream
// id.
constexpr int frameHead = 9;
// The front never announces a larger frame size, so answer() cuts bodies into DATA frames of at
// most this many bytes.
constexpr int largestFrame = 16384;
const QByteArray clientPreface = QByteArrayLiteral("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n");

// The length and the stream id are written big-endian; for example, a SETTINGS ack on stream 0 is
// the nine bytes 00 00 00 04 01 00 00 00 00.
QByteArray frame(quint8 type, quint8 flags, quint32 stream, const QByteArray& payload) {
    QByteArray bytes;
    const auto length = quint32(payload.size());
    bytes.append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    bytes.append(char(type)).append(char(flags));
    bytes.append(char(stream >> 24)).append(char(stream >> 16));
    bytes.append(char(stream >> 8)).append(char(stream));
    return bytes + payload;
}

// An integer of the header compression with an n-bit prefix (RFC 7541, 5.1), from `at` on.
std::optional<quint32> hpackInteger(const QByteArray& block, qsizetype& at, int prefix) {
    if (at >= block.size())
        return std::nullopt;
    // Example with a 5-bit prefix: the mask is 31, and a first byte 0x3f gives 31, which equals
    // the mask, so more bytes follow; a next byte 0x0a adds 10, which gives 41.
    const quint32 mask = (1u << prefix) - 1;
    quint32 value = quint8(block[at++]) & mask;
    if (value < mask)
        return value;
    // Stopping the shift before 28 reads at most four continuation bytes; a longer integer, or a
    // block that ends inside one, gives nullopt.
    for (int shift = 0; at < block.size() && shift < 28; shift += 7) {
        const quint8 byte = quint8(block[at++]);
        value += quint32(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
    return std::nullopt;
}

// A string of the header compression, as sent (a Huffman-coded one stays coded: the front reads
// only what the static table names).
std::optional<QByteArray> hpackString(const QByteArray& block, qsizetype& at, bool& huffman) {
    if (at >= block.size())
        return std::nullopt;
    // The Huffman bit is taken from the length byte before hpackInteger moves `at` past it.
    huffman = quint8(block[at]) & 0x80;
    const auto length = hpackInteger(block, at, 7);
    // A length that runs past the end of the block fails instead of giving a short string.
    if (!length || at + qsizetype(*length) > block.size())
        return std::nullopt;
    const QByteArray text = block.mid(at, *length);
    at += *length;
    return text;
}

// The request's method, where the client named it from the static table (GET and POST) or
// plainly; empty otherwise.
QByteArray methodOf(const QByteArray& block) {
    // Walks the fields in order and stops at the first one that names the method; a field it
    // cannot parse ends the walk with an empty result.
    qsizetype at = 0;
    while (at < block.size()) {
        const quint8 first = quint8(block[at]);
        if (first & 0x80) { // indexed
            const auto index = hpackInteger(block, at, 7);
            if (index == 2u)
                return "GET";
            if (index == 3u)
                return "POST";
            continue;
        }
        if ((first & 0xe0) == 0x20) { // a table size update
            if (!hpackInteger(block, at, 5))
                return {};
            continue;
        }
        // A literal with incremental indexing has a 6-bit name index, and the other literal forms
        // have a 4-bit one; index 0 means the name follows as a string.
        const int prefix = (first & 0xc0) == 0x40 ? 6 : 4; // literal, indexed or not
        const auto name = hpackInteger(block, at, prefix);
        if (!name)
            return {};
        bool huffman = false;
        QByteArray literalName;
        if (*name == 0) {
            const auto text = hpackString(block, at, huffman);
            if (!text)
                return {};
            // A Huffman-coded name is left empty, so it can never match ":method".
            literalName = huffman ? QByteArray() : *text;
        }
        const auto value = hpackString(block, at, huffman);
        if (!value)
            return {};
        // At this point `huffman` is the value's flag, because hpackString overwrote it; a
        // Huffman-coded method is not decoded, and the walk goes on to later fields.
        if ((*name == 2 || literalName == ":method") && !huffman)
            return *value;
    }
    return {};
}

// A header field written plainly, without indexing, its name from the static table.
QByteArray plainField(quint8 nameIndex, const QByteArray& value) {
    QByteArray bytes;
    // A name index below 15 fits in the 4-bit prefix; a larger one fills the prefix and carries
    // the rest in one more byte, so 31 gives 0x0f and then 16.
    if (nameIndex < 15) {
        bytes.append(char(nameIndex));
    } else {
        bytes.append(char(0x0f)).append(char(nameIndex - 15));
    }
    bytes.append(char(value.size())); // short values only
    return bytes + value;
}

// The script and the log shared by the test's thread and the front's thread; every read and every
// write of them takes `mutex`.
struct Script {
    mutable std::mutex mutex;
    int status = 200;
    QByteArray body = "{}";
    // How many coming requests, on any connection, request() refuses with a GOAWAY.
    int goAwaysLeft = 0;
    // The next answer() sends a GOAWAY after its body and clears this.
    bool goAwayAfterAnswer = false;
    // The kind of break and the error code for the next stream read whole, on whichever connection
    // it arrives.
    std::optional<std::pair<Http2Front::Break, quint32>> breakNext;
    int holding = 0;     // the answers still to hold; negative: every one
    int streamLimit = 0; // 0: no limit announced
    // Connections accepted so far; each Connection takes its number from this, starting at 1.
    int connections = 0;
    int goAwaysSent = 0; // by goAwayNow(), one a connection
    // Counts the PING acks, or the closes, that follow a goAwayNow(); goAwayRead() compares this
    // with goAwaysSent.
    int goAwaysRead = 0;
    QList<Http2Front::Request> requests;
};

QByteArray fourBytes(quint32 value) {
    QByteArray bytes;
    bytes.append(char(value >> 24)).append(char(value >> 16));
    bytes.append(char(value >> 8)).append(char(value));
    return bytes;
}

// One connection: the client's preface, then its frames one by one.
class Connection : public QObject {
public:
    // The Connection is a child of the socket, so it is deleted with the socket after a
    // disconnect.
    Connection(QSslSocket* socket, Script& script, int number)
        : QObject(socket), socket(socket), script(script), number(number) {
        QObject::connect(socket, &QSslSocket::readyRead, this, [this] { read(); });
        QObject::connect(socket, &QSslSocket::encrypted, this, [this] {
            // A client that did not choose HTTP/2 is not what this front is for.
            if (this->socket->sslConfiguration().nextNegotiatedProtocol() !=
                QSslConfiguration::ALPNProtocolHTTP2) {
                this->socket->disconnectFromHost();
                return;
            }
            // A limit set by limitStreams() goes out as a single setting in the front's first
            // SETTINGS frame; with no limit, that frame is empty.
            int limit = 0;
            {
                std::lock_guard lock(this->script.mutex);
                limit = this->script.streamLimit;
            }
            QByteArray settings;
            if (limit > 0)
                settings = QByteArray("\x00\x03", 2) + fourBytes(quint32(limit));
            this->socket->write(frame(settingsFrame, 0, 0, settings));
        });
        // If the client closes while the PING after goAwayNow() is still unanswered, the close
        // counts as the GOAWAY having been read, so goAwayRead() does not wait forever.
        QObject::connect(socket, &QSslSocket::disconnected, this, [this] {
            if (awaitingPing) {
                awaitingPing = false;
                std::lock_guard lock(this->script.mutex);
                ++this->script.goAwaysRead;
            }
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }

    // See Http2Front::goAwayNow().
    void goAwayNow(int took) {
        // A connection that has already gone away, or is no longer connected, is skipped, so at
        // most one such GOAWAY goes out per connection.
        if (goneAway || socket->state() != QAbstractSocket::ConnectedState)
            return;
        quint32 last = 0;
        if (took < 0 || took >= taken.size())
            last = taken.isEmpty() ? 0 : taken.last();
        else if (took > 0)
            last = taken.at(took - 1);
        lastTaken = last;
        goneAway = true;
        // The streams after the last one taken are left unhandled, held or still sending.
        for (auto it = held.begin(); it != held.end();) {
            if (*it > last) {
                markRefused(*it);
                it = held.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = withBody.begin(); it != withBody.end();) {
            if (*it > last) {
                markRefused(*it);
                it = withBody.erase(it);
            } else {
                ++it;
            }
        }
        // The GOAWAY carries the last stream and error code 0. The PING after it can only be acked
        // once the client has read the GOAWAY before it.
        socket->write(frame(goAwayFrame, 0, 0, fourBytes(last) + fourBytes(0)));
        socket->write(frame(pingFrame, 0, 0, QByteArray(8, '\x5a')));
        awaitingPing = true;
        {
            std::lock_guard lock(script.mutex);
            ++script.goAwaysSent;
        }
        // With nothing held the client closes the connection itself once it has read this.
    }

    void release() {
        toHold.clear();
        // `held` is emptied before answer() and closeWhenDone() run, so closeWhenDone() sees
        // nothing held.
        const QList<quint32> waiting = std::exchange(held, {});
        for (quint32 stream : waiting)
            answer(stream);
        closeWhenDone();
    }

private:
    QSslSocket* socket;
    Script& script;
    int number;
    // Bytes read but not yet forming a whole frame.
    QByteArray pending;
    bool prefaceRead = false;
    bool goneAway = false;
    // goAwayNow(): the last stream taken; later ones are left unhandled.
    std::optional<quint32> lastTaken;
    bool awaitingPing = false;
    quint32 lastHandled = 0; // the last stream this connection handled, as a GOAWAY names it
    QList<quint32> taken;    // the streams read, in order
    QList<quint32> held;     // the streams whose answers wait for release()
    QSet<quint32> toHold;    // the streams read while hold() counted
    QHash<quint32, qsizetype> logged; // a stream's place in script.requests
    QSet<quint32> withBody;           // the streams whose body is still coming
    // The stream whose header block goes on in CONTINUATION frames, and the block so far.
    quint32 continuing = 0;
    // The flags of the HEADERS frame, because END_STREAM is set there and not on the CONTINUATION
    // frames.
    quint8 continuingFlags = 0;
    QByteArray block;

    // Waits for the whole client preface before any frame, and closes on bytes that start
    // otherwise. After that it handles every whole frame buffered and keeps a partial frame in
    // `pending` for the next readyRead.
    void read() {
        pending += socket->readAll();
        if (!prefaceRead) {
            if (pending.size() < clientPreface.size())
                return;
            if (!pending.startsWith(clientPreface)) {
                socket->disconnectFromHost();
                return;
            }
            pending.remove(0, clientPreface.size());
            prefaceRead = true;
        }
        while (pending.size() >= frameHead) {
            const quint32 length = (quint32(quint8(pending[0])) << 16) |
                                   (quint32(quint8(pending[1])) << 8) | quint8(pending[2]);
            if (pending.size() < frameHead + qsizetype(length))
                return;
            const quint8 type = quint8(pending[3]);
            const quint8 flags = quint8(pending[4]);
            // The reserved top bit of the stream id is masked off.
            const quint32 stream =
                ((quint32(quint8(pending[5])) << 24) | (quint32(quint8(pending[6])) << 16) |
                 (quint32(quint8(pending[7])) << 8) | quint8(pending[8])) &
                0x7fffffff;
            const QByteArray payload = pending.mid(frameHead, length);
            pending.remove(0, frameHead + length);
            handle(type, flags, stream, payload);
        }
    }

    // Frame types not named here, DATA frames that do not end a stream, and PINGs without the ack
    // flag get no reply.
    void handle(quint8 type, quint8 flags, quint32 stream, QByteArray payload) {
        if (type == settingsFrame && !(flags & ack)) {
            socket->write(frame(settingsFrame, ack, 0, {}));
            return;
        }
        if (type == pingFrame && (flags & ack)) {
            if (std::exchange(awaitingPing, false)) {
                std::lock_guard lock(script.mutex);
                ++script.goAwaysRead;
            }
            return;
        }
        // A stream the client resets is no longer answered; if it was the last one held after
        // goAwayNow(), the connection may now close.
        if (type == resetFrame) {
            held.removeAll(stream);
            closeWhenDone();
            return;
        }
        // After a refusal caused by goAwayBefore() or goAwayAfterNextAnswer(), only SETTINGS, PING
        // acks and resets are still read. After goAwayNow(), lastTaken is set, so the streams
        // already taken can still finish.
        if (goneAway && !lastTaken)
            return; // a front that went away handles nothing more here
        if (type == headersFrame) {
            qsizetype from = 0;
            qsizetype to = payload.size();
            // With padding, the first byte gives its length, which is cut from the end; a priority
            // block adds five bytes before the header block.
            if (flags & padded && !payload.isEmpty()) {
                to -= quint8(payload[0]);
                from = 1;
            }
            if (flags & priority)
                from += 5;
            block = payload.mid(from, to - from);
            continuing = stream;
            continuingFlags = flags;
            // A block that ends here is handled now; otherwise CONTINUATION frames on the same
            // stream add to `block`.
            if (flags & endHeaders)
                request(stream, flags);
        } else if (type == continuationFrame && stream == continuing) {
            block += payload;
            if (flags & endHeaders)
                request(stream, continuingFlags);
        } else if (type == dataFrame && (flags & endStream) && withBody.remove(stream)) {
            treat(stream);
        }
    }

    // Logs the request, then settles its fate under the script's lock. It is refused if it lies
    // past goAwayNow()'s last stream or while goAwayBefore()'s count lasts; otherwise it is marked
    // to hold while hold() counts. A refused stream is never taken, so it never gets an answer.
    void request(quint32 stream, quint8 flags) {
        continuing = 0;
        // The fourth field is true when the HEADERS frame did not end the stream, meaning a body
        // follows.
        Http2Front::Request seen{number, stream, methodOf(block), !(flags & endStream), false};
        // After goAwayNow() a stream past the last one taken is left unhandled.
        if (lastTaken && stream > *lastTaken)
            seen.refused = true;
        {
            std::lock_guard lock(script.mutex);
            if (!seen.refused && script.goAwaysLeft > 0) {
                --script.goAwaysLeft;
                seen.refused = true;
                goneAway = true;
            }
            // The index lets a later goAwayNow() mark this entry refused.
            logged.insert(stream, script.requests.size());
            script.requests.append(seen);
            // hold(n) with n greater than 0 marks the next n streams; a negative count marks every
            // stream until release() sets it to 0.
            if (!seen.refused && script.holding != 0) {
                toHold.insert(stream);
                if (script.holding > 0)
                    --script.holding;
            }
        }
        if (seen.refused) {
            if (!lastTaken) {
                // A graceful stop: the streams after the last one handled were not, this one
                // among them (NO_ERROR).
                goAway();
            }
            return;
        }
        taken.append(stream);
        if (seen.withBody)
            withBody.insert(stream);
        else
            treat(stream);
    }

    // The request on `stream` has been read whole.
    void treat(quint32 stream) {
        std::optional<std::pair<Http2Front::Break, quint32>> broken;
        {
            std::lock_guard lock(script.mutex);
            broken = std::exchange(script.breakNext, std::nullopt);
        }
        if (broken) {
            breakOff(stream, broken->first, broken->second);
            return;
        }
        if (toHold.remove(stream)) {
            held.append(stream);
            return;
        }
        answer(stream);
        closeWhenDone();
    }

    // Only streams logged by this connection are found; `logged` maps each one to its index in the
    // shared list.
    void markRefused(quint32 stream) {
        std::lock_guard lock(script.mutex);
        if (const auto at = logged.value(stream, -1); at >= 0)
            script.requests[at].refused = true;
    }

    // Stops taking streams on this connection; the client closes it once it has read this.
    void goAway() {
        goneAway = true;
        // The GOAWAY names lastHandled, telling the client that no stream above it was processed.
        socket->write(frame(goAwayFrame, 0, 0, fourBytes(lastHandled) + fourBytes(0)));
    }

    // After goAwayNow(): the connection closes once every stream it took has its answer.
    void closeWhenDone() {
        // Only a connection told goAwayNow() closes here; while a stream is held or a body is
        // still coming, it waits for release(), a reset or the last DATA frame.
        if (lastTaken && held.isEmpty() && withBody.isEmpty() &&
            socket->state() == QAbstractSocket::ConnectedState)
            socket->disconnectFromHost();
    }

    // A 200 is one indexed byte of the static table, and any other status is a plain field. The
    // content type and the body's length follow as plain fields.
    QByteArray head(int status, qint64 length) const {
        QByteArray fields =
            status == 200 ? QByteArray(1, char(0x88)) : plainField(8, QByteArray::number(status));
        fields += plainField(31, "application/json");
        fields += plainField(28, QByteArray::number(length));
        return fields;
    }

    // `reset` sends only RST_STREAM with `code`. Any other kind first sends a head and half the
    // declared body; headThenClose then drops the connection, and any remaining kind resets the
    // stream. For a 10-byte body, 5 bytes go out under a declared length of 10.
    void breakOff(quint32 stream, Http2Front::Break how, quint32 code) {
        lastHandled = std::max(lastHandled, stream);
        QByteArray body;
        {
            std::lock_guard lock(script.mutex);
            body = script.body;
        }
        if (how != Http2Front::Break::reset) {
            // A head and half of the body it declares: the rest never comes.
            socket->write(frame(headersFrame, endHeaders, stream, head(200, body.size())));
            socket->write(frame(dataFrame, 0, stream, body.left(body.size() / 2)));
        }
        if (how == Http2Front::Break::headThenClose)
            socket->disconnectFromHost();
        else
            socket->write(frame(resetFrame, 0, stream, fourBytes(code)));
    }

    // Sends the scripted status and body, the body in DATA frames of at most largestFrame bytes,
    // with END_STREAM on the last one. An empty body still gets one empty DATA frame, so the
    // stream ends. A 40000-byte body goes out as 16384, 16384 and 7232 bytes.
    void answer(quint32 stream) {
        lastHandled = std::max(lastHandled, stream);
        int status = 0;
        QByteArray body;
        bool thenGoAway = false;
        {
            std::lock_guard lock(script.mutex);
            status = script.status;
            body = script.body;
            thenGoAway = std::exchange(script.goAwayAfterAnswer, false);
        }
        socket->write(frame(headersFrame, endHeaders, stream, head(status, body.size())));
        qsizetype at = 0;
        do {
            const QByteArray piece = body.mid(at, largestFrame);
            at += piece.size();
            socket->write(frame(dataFrame, at >= body.size() ? endStream : 0, stream, piece));
        } while (at < body.size());
        if (thenGoAway)
            goAway();
    }
};

// Accepts connections on the front's thread and starts TLS on each with the certificate and key
// from certDir(), offering only HTTP/2 through ALPN; no client certificate is verified.
class Listener : public QTcpServer {
public:
    explicit Listener(Script& script) : script(script) {
        QFile keyFile(certDir() + QStringLiteral("/server.key"));
        keyFile.open(QIODevice::ReadOnly);
        configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificateChain(
            QSslCertificate::fromPath(certDir() + QStringLiteral("/server.pem")));
        configuration.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        configuration.setAllowedNextProtocols({QSslConfiguration::ALPNProtocolHTTP2});
    }

    // A QPointer turns null once its socket, and with it the Connection, is deleted; null entries
    // are dropped on each new connection.
    QList<QPointer<Connection>> open;

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        // A descriptor the socket cannot take is given up before it is counted as a connection.
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        int number = 0;
        {
            std::lock_guard lock(script.mutex);
            number = ++script.connections;
        }
        socket->setSslConfiguration(configuration);
        open.append(new Connection(socket, script, number));
        open.removeAll(nullptr);
        socket->startServerEncryption();
    }

private:
    Script& script;
    QSslConfiguration configuration;
};

} // namespace

// `context` lives on the front's thread, so calls queued to it run there; the listener, the
// sockets and the connections are created and used only on that thread.
struct Http2Front::Impl {
    Script script;
    QThread thread;
    QObject context; // lives on the front's thread
    Listener* listener = nullptr;
    quint16 port = 0;
};

Http2Front::Http2Front() : impl(std::make_unique<Impl>()) {
    impl->context.moveToThread(&impl->thread);
    impl->thread.start();
    // The front answers on a thread of its own, so that a test waiting on the client's side in
    // any way never holds it up.
    QMetaObject::invokeMethod(
        &impl->context,
        [this] {
            impl->listener = new Listener(impl->script);
            impl->listener->listen(QHostAddress::LocalHost, 0);
            impl->port = impl->listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
    // The blocking call returns only after listen has been tried, so `port` is already set here;
    // port 0 means listening failed.
    if (impl->port == 0)
        throw std::runtime_error("the HTTP/2 front could not listen");
}

// Deleting the listener on its own thread also deletes its sockets, which are its children, and
// their connections, before the thread stops.
Http2Front::~Http2Front() {
    QMetaObject::invokeMethod(
        &impl->context, [this] { delete impl->listener; }, Qt::BlockingQueuedConnection);
    impl->thread.quit();
    impl->thread.wait();
}

QUrl Http2Front::origin() const {
    // The port is the one the system chose, because listen asked for port 0.
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(impl->port));
}

// Applies to every answer sent after it, on every connection.
void Http2Front::answer(int status, const QByteArray& body) {
    std::lock_guard lock(impl->script.mutex);
    impl->script.status = status;
    impl->script.body = body;
}

// The next `count` requests over all connections are refused, each with a GOAWAY on its own
// connection, which then reads no more requests.
void Http2Front::goAwayBefore(int count) {
    std::lock_guard lock(impl->script.mutex);
    impl->script.goAwaysLeft = count;
}

void Http2Front::goAwayAfterNextAnswer() {
    std::lock_guard lock(impl->script.mutex);
    impl->script.goAwayAfterAnswer = true;
}

// Only the next stream read whole is broken; treat() clears the setting.
void Http2Front::breakNext(Break how, quint32 code) {
    std::lock_guard lock(impl->script.mutex);
    impl->script.breakNext = std::pair(how, code);
}

void Http2Front::hold(int count) {
    std::lock_guard lock(impl->script.mutex);
    impl->script.holding = count;
}

// The count is cleared first, and then the held answers are written on the front's thread before
// this returns.
void Http2Front::release() {
    {
        std::lock_guard lock(impl->script.mutex);
        impl->script.holding = 0;
    }
    QMetaObject::invokeMethod(
        &impl->context,
        [this] {
            for (const auto& connection : impl->listener->open) {
                if (connection)
                    connection->release();
            }
        },
        Qt::BlockingQueuedConnection);
}

void Http2Front::goAwayNow(int took) {
    QMetaObject::invokeMethod(
        &impl->context,
        [this, took] {
            for (const auto& connection : impl->listener->open) {
                if (connection)
                    connection->goAwayNow(took);
            }
        },
        Qt::BlockingQueuedConnection);
}

// True once each GOAWAY from goAwayNow() has had its PING acked or its connection closed; also
// true when none was sent.
bool Http2Front::goAwayRead() const {
    std::lock_guard lock(impl->script.mutex);
    return impl->script.goAwaysRead >= impl->script.goAwaysSent;
}

// Applies only to connections whose TLS handshake finishes after this call.
void Http2Front::limitStreams(int count) {
    std::lock_guard lock(impl->script.mutex);
    impl->script.streamLimit = count;
}

QList<Http2Front::Request> Http2Front::requests() const {
    std::lock_guard lock(impl->script.mutex);
    return impl->script.requests;
}

int Http2Front::connections() const {
    std::lock_guard lock(impl->script.mutex);
    return impl->script.connections;
}

} // namespace kestrin::test
