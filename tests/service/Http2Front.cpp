#include "Http2Front.h"
#include "TestPaths.h"

#include <QFile>
#include <QMetaObject>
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
    settingsFrame = 4,
    goAwayFrame = 7,
    continuationFrame = 9,
};
constexpr quint8 endStream = 0x1;
constexpr quint8 ack = 0x1;
constexpr quint8 endHeaders = 0x4;
constexpr quint8 padded = 0x8;
constexpr quint8 priority = 0x20;
constexpr int frameHead = 9;
constexpr int largestFrame = 16384;
const QByteArray clientPreface = QByteArrayLiteral("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n");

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
    const quint32 mask = (1u << prefix) - 1;
    quint32 value = quint8(block[at++]) & mask;
    if (value < mask)
        return value;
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
    huffman = quint8(block[at]) & 0x80;
    const auto length = hpackInteger(block, at, 7);
    if (!length || at + qsizetype(*length) > block.size())
        return std::nullopt;
    const QByteArray text = block.mid(at, *length);
    at += *length;
    return text;
}

// The request's method, where the client named it from the static table (GET and POST) or
// plainly; empty otherwise.
QByteArray methodOf(const QByteArray& block) {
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
            literalName = huffman ? QByteArray() : *text;
        }
        const auto value = hpackString(block, at, huffman);
        if (!value)
            return {};
        if ((*name == 2 || literalName == ":method") && !huffman)
            return *value;
    }
    return {};
}

// A header field written plainly, without indexing, its name from the static table.
QByteArray plainField(quint8 nameIndex, const QByteArray& value) {
    QByteArray bytes;
    if (nameIndex < 15) {
        bytes.append(char(nameIndex));
    } else {
        bytes.append(char(0x0f)).append(char(nameIndex - 15));
    }
    bytes.append(char(value.size())); // short values only
    return bytes + value;
}

struct Script {
    std::mutex mutex;
    int status = 200;
    QByteArray body = "{}";
    int goAwaysLeft = 0;
    bool goAwayAfterAnswer = false;
    int connections = 0;
    QList<Http2Front::Request> requests;
};

// One connection: the client's preface, then its frames one by one.
class Connection : public QObject {
public:
    Connection(QSslSocket* socket, Script& script, int number)
        : QObject(socket), socket(socket), script(script), number(number) {
        QObject::connect(socket, &QSslSocket::readyRead, this, [this] { read(); });
        QObject::connect(socket, &QSslSocket::encrypted, this, [this] {
            // A client that did not choose HTTP/2 is not what this front is for.
            if (this->socket->sslConfiguration().nextNegotiatedProtocol() !=
                QSslConfiguration::ALPNProtocolHTTP2)
                this->socket->disconnectFromHost();
            else
                this->socket->write(frame(settingsFrame, 0, 0, {}));
        });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    QSslSocket* socket;
    Script& script;
    int number;
    QByteArray pending;
    bool prefaceRead = false;
    bool goneAway = false;
    quint32 lastHandled = 0; // the last stream this connection handled, as a GOAWAY names it
    // The stream whose header block goes on in CONTINUATION frames, and the block so far.
    quint32 continuing = 0;
    quint8 continuingFlags = 0;
    QByteArray block;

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
            const quint32 stream =
                ((quint32(quint8(pending[5])) << 24) | (quint32(quint8(pending[6])) << 16) |
                 (quint32(quint8(pending[7])) << 8) | quint8(pending[8])) &
                0x7fffffff;
            const QByteArray payload = pending.mid(frameHead, length);
            pending.remove(0, frameHead + length);
            handle(type, flags, stream, payload);
        }
    }

    void handle(quint8 type, quint8 flags, quint32 stream, QByteArray payload) {
        if (type == settingsFrame && !(flags & ack)) {
            socket->write(frame(settingsFrame, ack, 0, {}));
            return;
        }
        if (goneAway)
            return; // a front that went away handles nothing more here
        if (type == headersFrame) {
            qsizetype from = 0;
            qsizetype to = payload.size();
            if (flags & padded && !payload.isEmpty()) {
                to -= quint8(payload[0]);
                from = 1;
            }
            if (flags & priority)
                from += 5;
            block = payload.mid(from, to - from);
            continuing = stream;
            continuingFlags = flags;
            if (flags & endHeaders)
                request(stream, flags);
        } else if (type == continuationFrame && stream == continuing) {
            block += payload;
            if (flags & endHeaders)
                request(stream, continuingFlags);
        } else if (type == dataFrame && (flags & endStream)) {
            answer(stream);
        }
    }

    void request(quint32 stream, quint8 flags) {
        continuing = 0;
        Http2Front::Request seen{number, methodOf(block), !(flags & endStream), false};
        {
            std::lock_guard lock(script.mutex);
            if (script.goAwaysLeft > 0) {
                --script.goAwaysLeft;
                seen.refused = true;
            }
            script.requests.append(seen);
        }
        if (seen.refused) {
            // A graceful stop: the streams after the last one handled were not, this one among
            // them (NO_ERROR).
            goAway();
            return;
        }
        if (!seen.withBody)
            answer(stream);
    }

    // Stops taking streams on this connection; the client closes it once it has read this.
    void goAway() {
        goneAway = true;
        QByteArray payload(8, '\0');
        payload[0] = char(lastHandled >> 24);
        payload[1] = char(lastHandled >> 16);
        payload[2] = char(lastHandled >> 8);
        payload[3] = char(lastHandled);
        socket->write(frame(goAwayFrame, 0, 0, payload));
    }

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
        QByteArray fields =
            status == 200 ? QByteArray(1, char(0x88)) : plainField(8, QByteArray::number(status));
        fields += plainField(31, "application/json");
        fields += plainField(28, QByteArray::number(body.size()));
        socket->write(frame(headersFrame, endHeaders, stream, fields));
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

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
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
        new Connection(socket, script, number);
        socket->startServerEncryption();
    }

private:
    Script& script;
    QSslConfiguration configuration;
};

} // namespace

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
    if (impl->port == 0)
        throw std::runtime_error("the HTTP/2 front could not listen");
}

Http2Front::~Http2Front() {
    QMetaObject::invokeMethod(
        &impl->context, [this] { delete impl->listener; }, Qt::BlockingQueuedConnection);
    impl->thread.quit();
    impl->thread.wait();
}

QUrl Http2Front::origin() const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(impl->port));
}

void Http2Front::answer(int status, const QByteArray& body) {
    std::lock_guard lock(impl->script.mutex);
    impl->script.status = status;
    impl->script.body = body;
}

void Http2Front::goAwayBefore(int count) {
    std::lock_guard lock(impl->script.mutex);
    impl->script.goAwaysLeft = count;
}

void Http2Front::goAwayAfterNextAnswer() {
    std::lock_guard lock(impl->script.mutex);
    impl->script.goAwayAfterAnswer = true;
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
