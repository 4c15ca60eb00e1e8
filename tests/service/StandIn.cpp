#include "StandIn.h"
#include "TestPaths.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kestrin::test {

namespace {
// "application/json" exactly would be gzip-compressed by the server, which changes the lengths
// that tests declare and measure; with a charset it is sent as is.
constexpr char jsonType[] = "application/json; charset=utf-8";

// Longer than any test program runs (ctest ends one after fifteen minutes).
constexpr time_t keepAliveSeconds = 24 * 60 * 60;
// Enough for the connections that the clients of one test keep open at once (Qt's HTTP/1.1
// opens up to six a client), with room for the requests arriving meanwhile.
constexpr size_t workers = 64;

std::string certPath(const char* name) {
    return (certDir() + u'/' + QLatin1String(name)).toStdString();
}

// Ends the connections this process accepted on `port` (from the peer port `peerPort` only, when
// given). The server keeps an idle connection open for its keep-alive time (seconds) and only
// then lets its worker go; a stop waits for every worker, so each test's teardown would wait that
// long.
void endAcceptedConnections(int port, int peerPort = -1) {
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return;
    while (const dirent* entry = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(fds))
            continue;
        struct stat info {};
        if (fstat(static_cast<int>(fd), &info) != 0 || !S_ISSOCK(info.st_mode))
            continue;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        // Only accepted connections: bound to the service's port and connected to a peer. The
        // client's own connections to the service have the port on the peer's side.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localSize) !=
                0 ||
            local.sin_family != AF_INET || ntohs(local.sin_port) != port ||
            getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 ||
            (peerPort >= 0 && ntohs(peer.sin_port) != peerPort))
            continue;
        shutdown(static_cast<int>(fd), SHUT_RDWR);
    }
    closedir(fds);
}

// Whether something listens on `port` of 127.0.0.1 already: a plain bind says so.
bool portTaken(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return false;
    int yes = 1;
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool taken = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                       errno == EADDRINUSE;
    close(probe);
    return taken;
}
} // namespace

PortTaken::PortTaken(quint16 port)
    : std::runtime_error("the stand-in service's port is taken"), port(port) {}

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QJsonObject RecordedRequest::json() const {
    return QJsonDocument::fromJson(body).object();
}

Handler losingAnswers(Handler answer, int count, AnswerLoss how) {
    auto left = std::make_shared<std::atomic<int>>(count);
    return [answer = std::move(answer), left, how](const RecordedRequest& request) {
        auto reply = answer(request);
        if (!reply || left->fetch_sub(1) <= 0)
            return reply;
        if (how == AnswerLoss::dropped) {
            reply->dropConnection = true;
            return reply;
        }
        // The front's own page; nothing of the service's answer (its cookies included) is in it.
        const int status = how == AnswerLoss::badGateway ? 502 : 504;
        const QByteArray title = status == 502 ? QByteArrayLiteral("502 Bad Gateway")
                                               : QByteArrayLiteral("504 Gateway Time-out");
        Reply front;
        front.status = status;
        front.contentType = "text/html";
        front.body = "<html><head><title>" + title + "</title></head><body><h1>" + title +
                     "</h1></body></html>";
        return std::optional<Reply>(front);
    };
}

LaggingReads laggingReads(Handler answer, int behind) {
    struct Copy {
        std::mutex mutex;
        // By target (a workspace's pages each have their own): the answer the copy still serves,
        // and how many more reads it serves it.
        QHash<QByteArray, std::pair<Reply, int>> reads;
    };
    auto copy = std::make_shared<Copy>();
    Handler writes = [answer, copy, behind](const RecordedRequest& request) {
        auto reply = answer(request);
        if (reply && reply->status >= 200 && reply->status < 300) {
            const std::lock_guard<std::mutex> lock(copy->mutex);
            for (auto& read : copy->reads)
                read.second = behind;
        }
        return reply;
    };
    Handler reads = [answer, copy](const RecordedRequest& request) {
        {
            const std::lock_guard<std::mutex> lock(copy->mutex);
            const auto last = copy->reads.find(request.target);
            if (last != copy->reads.end() && last->second > 0) {
                --last->second;
                return std::optional<Reply>(last->first);
            }
        }
        auto reply = answer(request);
        if (reply && reply->status >= 200 && reply->status < 300) {
            const std::lock_guard<std::mutex> lock(copy->mutex);
            copy->reads.insert(request.target, {*reply, 0});
        }
        return reply;
    };
    return {std::move(writes), std::move(reads)};
}

Reply Reply::json(const QByteArray& body, int status) {
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = jsonType;
    return reply;
}

Reply Reply::json(const QJsonValue& value, int status) {
    QByteArray bytes;
    if (value.isObject())
        bytes = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        bytes = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isNull())
        bytes = "null";
    else {
        bytes = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        bytes = bytes.mid(1, bytes.size() - 2);
    }
    return json(bytes, status);
}

Reply& Reply::cookie(const QByteArray& setCookie) {
    return header("Set-Cookie", setCookie);
}

Reply& Reply::header(const QByteArray& name, const QByteArray& value) {
    headers.append({name, value});
    return *this;
}

struct Script {
    QByteArray method;
    QByteArray path;
    Handler handler;
    int remaining; // < 0: for ever
};

struct StandIn::Impl {
    httplib::SSLServer server{certPath("server.pem").c_str(), certPath("server.key").c_str()};
    std::thread thread;
    std::atomic<bool> stopping{false};
    int port = 0;
    mutable std::mutex mutex;
    std::deque<Script> scripts;
    Handler fallback;
    QList<RecordedRequest> received;

    void waitMs(int ms) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::optional<Reply> answer(const RecordedRequest& request) {
        Handler handler;
        {
            std::lock_guard lock(mutex);
            for (auto it = scripts.begin(); it != scripts.end(); ++it) {
                if (it->method != request.method)
                    continue;
                if (it->path != request.target && it->path != request.path)
                    continue;
                handler = it->handler;
                if (it->remaining > 0 && --it->remaining == 0)
                    scripts.erase(it);
                break;
            }
            if (!handler)
                handler = fallback;
        }
        return handler ? handler(request) : std::nullopt;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest request;
        request.method = QByteArray::fromStdString(req.method);
        request.target = QByteArray::fromStdString(req.target);
        const auto query = request.target.indexOf('?');
        request.path = query >= 0 ? request.target.left(query) : request.target;
        for (const auto& [name, value] : req.headers)
            request.headers.append(
                {QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
        request.body = QByteArray::fromStdString(req.body);
        {
            std::lock_guard lock(mutex);
            received.append(request);
        }
        auto reply = answer(request).value_or(
            Reply::json(QByteArrayLiteral("{\"error\":\"Not found.\"}"), 404));
        if (reply.delayMs > 0)
            waitMs(reply.delayMs);
        if (reply.dropConnection) {
            // The server writes its answer after this into the closed connection: the write fails
            // (EPIPE) rather than raising SIGPIPE, which stays blocked on this worker.
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            endAcceptedConnections(port, req.remote_port);
            res.status = 500;
            return;
        }
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            res.set_header(name.toStdString(), value.toStdString());
        const std::string type = reply.contentType.toStdString();
        auto body = std::make_shared<std::string>(reply.body.toStdString());
        const qint64 size = reply.generatedSize >= 0 ? reply.generatedSize : qint64(body->size());
        const bool generated = reply.generatedSize >= 0;
        auto chunkOf = [body, generated, size](qint64 offset, qint64 length) {
            const qint64 count = std::max<qint64>(0, std::min(length, size - offset));
            return generated
                       ? std::string(static_cast<size_t>(count), 'x')
                       : body->substr(static_cast<size_t>(offset), static_cast<size_t>(count));
        };
        if (reply.hangAfterHead) {
            const qint64 declared = reply.declaredLength.value_or(1024);
            res.set_content_provider(static_cast<size_t>(declared), type,
                                     [this](size_t, size_t, httplib::DataSink& sink) {
                                         while (!stopping && sink.is_writable())
                                             waitMs(20);
                                         return false;
                                     });
        } else if (reply.closeInsideBody) {
            // Half of the declared body, then the provider gives up: the connection closes.
            res.set_content_provider(
                static_cast<size_t>(size), type,
                [chunkOf, size](size_t offset, size_t, httplib::DataSink& sink) {
                    if (qint64(offset) >= size / 2)
                        return false;
                    const auto piece = chunkOf(qint64(offset), size / 2 - qint64(offset));
                    return sink.write(piece.data(), piece.size());
                });
        } else if (reply.chunked) {
            res.set_chunked_content_provider(
                type, [chunkOf, size](size_t offset, httplib::DataSink& sink) {
                    if (qint64(offset) >= size) {
                        sink.done();
                        return true;
                    }
                    const auto piece = chunkOf(qint64(offset), 256 * 1024);
                    return sink.write(piece.data(), piece.size());
                });
        } else if (reply.declaredLength || generated) {
            const qint64 declared = reply.declaredLength.value_or(size);
            res.set_content_provider(
                static_cast<size_t>(declared), type,
                [chunkOf](size_t offset, size_t length, httplib::DataSink& sink) {
                    auto piece =
                        chunkOf(qint64(offset), std::min<qint64>(qint64(length), 256 * 1024));
                    if (piece.empty())
                        piece = std::string(std::min<size_t>(length, 256 * 1024), 'x');
                    return sink.write(piece.data(), piece.size());
                });
        } else {
            res.set_content(*body, type);
        }
    }
};

StandIn::StandIn() : StandIn(0) {}

StandIn::StandIn(quint16 port) : impl(std::make_unique<Impl>()) {
    auto& server = impl->server;
    if (!server.is_valid())
        throw std::runtime_error("the stand-in service could not load its certificate");
    server.new_task_queue = [] {
        return new httplib::ThreadPool(workers);
    };
    // The library's default also sets SO_REUSEPORT, with which a second server binds the same
    // port and takes some of the connections: a taken port must fail instead.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_keep_alive_max_count(1000);
    // A kept-alive connection stays open until its client closes it or the stand-in stops: a
    // server that closes an idle connection after a span of the clock (the library's default is
    // five seconds) can close it just as the client sends a write on it, on a busy machine, and
    // that write is then lost unread (the client does not send a write again), which no test
    // asked for. Every connection holds a worker while it stays open.
    server.set_keep_alive_timeout(keepAliveSeconds);
    server.set_tcp_nodelay(true);
    server.set_read_timeout(std::chrono::seconds(30));
    server.set_write_timeout(std::chrono::seconds(30));
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
    if (port == 0) {
        impl->port = server.bind_to_any_port("127.0.0.1");
    } else {
        impl->port = server.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (impl->port <= 0) {
        if (port != 0 && portTaken(port))
            throw PortTaken(port);
        throw std::runtime_error("the stand-in service could not bind its port");
    }
    impl->thread = std::thread([this] { impl->server.listen_after_bind(); });
    while (!impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StandIn::~StandIn() {
    stop();
}

void StandIn::stop() {
    impl->stopping = true;
    impl->server.stop();
    // The listening socket is closed now, so no connection can follow these.
    endAcceptedConnections(impl->port);
    if (impl->thread.joinable())
        impl->thread.join();
}

QUrl StandIn::origin() const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(impl->port));
}

quint16 StandIn::port() const {
    return static_cast<quint16>(impl->port);
}

void StandIn::on(const QByteArray& method, const QByteArray& path, Reply reply, int times) {
    std::lock_guard lock(impl->mutex);
    impl->scripts.push_back(
        {method, path, [reply](const RecordedRequest&) { return std::optional<Reply>(reply); },
         times});
}

void StandIn::onRequest(const QByteArray& method, const QByteArray& path, Handler handler) {
    std::lock_guard lock(impl->mutex);
    impl->scripts.push_back({method, path, std::move(handler), -1});
}

void StandIn::setFallback(Handler handler) {
    std::lock_guard lock(impl->mutex);
    impl->fallback = std::move(handler);
}

void StandIn::reset() {
    std::lock_guard lock(impl->mutex);
    impl->scripts.clear();
    impl->received.clear();
}

QList<RecordedRequest> StandIn::requests() const {
    std::lock_guard lock(impl->mutex);
    return impl->received;
}

QList<RecordedRequest> StandIn::requests(const QByteArray& method, const QByteArray& path) const {
    QList<RecordedRequest> result;
    for (const auto& request : requests()) {
        if (request.method == method && (request.path == path || request.target == path))
            result.append(request);
    }
    return result;
}

void StandIn::clearRequests() {
    std::lock_guard lock(impl->mutex);
    impl->received.clear();
}

QString StandIn::caFile() {
    return QString::fromStdString(certPath("ca.pem"));
}

QSslConfiguration StandIn::clientTls() {
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(caFile());
    return configuration;
}

SessionConfiguration StandIn::sessionConfiguration() {
    SessionConfiguration configuration;
    configuration.ssl = clientTls();
    return configuration;
}

} // namespace kestrin::test
