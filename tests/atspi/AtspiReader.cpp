// An assistive client on the accessibility bus, as a screen reader is one: it registers for every
// event of every application with the registry and, while the application goes on working, reads
// what the events name (role, states, name, description, relations, interfaces, extents, text,
// actions, value; its parents up to the window and its children for a focus), and walks an
// application's whole tree again whenever it sent events since its last walk. It only reads:
// nothing is pressed, typed or changed.
//
// Started by runWithPrivateSession() (tests/support/SessionMain.cpp) on the accessibility bus in
// AT_SPI_BUS_ADDRESS before the test begins. It prints "ready" once the registry holds its
// events, and ends when its standard input closes (or the bus goes), printing what it saw on the
// standard error; its exit status is 1 when no application spoke to it or answered it (the bridge
// was never on), 2 when it could not set itself up.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QHash>
#include <QQueue>
#include <QSet>
#include <QSocketNotifier>

#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

constexpr auto accessible = "org.a11y.atspi.Accessible";
constexpr auto properties = "org.freedesktop.DBus.Properties";
// Reads in flight at once: enough to keep the application answering while it works.
constexpr int inFlightLimit = 8;
// Objects named by events and not read yet: a burst beyond this drops the oldest (a screen reader
// too skips what went by while it was busy, and speaks the newest first).
constexpr qsizetype namedLimit = 400;
// Reads that objects' reads led to, waiting: beyond this, no new object is described.
constexpr qsizetype backlogLimit = 4 * inFlightLimit;
// A walk reads this many objects of an application at most.
constexpr int walkLimit = 1500;
// Parents read above a focused object.
constexpr int parentLimit = 12;

struct Object {
    QString service;
    QString path;
    QString key() const { return service + u' ' + path; }
};

Object objectFrom(const QDBusArgument& argument) {
    Object object;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> object.service >> path;
    argument.endStructure();
    object.path = path.path();
    return object;
}

QList<Object> objectsIn(const QVariant& value) {
    QList<Object> objects;
    if (!value.canConvert<QDBusArgument>())
        return objects;
    const auto argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd())
        objects.append(objectFrom(argument));
    argument.endArray();
    return objects;
}

// A reference handed over as (so), inside a variant or not.
std::optional<Object> referenceIn(const QVariant& value) {
    QVariant inner = value;
    if (inner.canConvert<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    if (!inner.canConvert<QDBusArgument>())
        return std::nullopt;
    const auto argument = inner.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType ||
        argument.currentSignature() != u"(so)")
        return std::nullopt;
    return objectFrom(argument);
}

class Reader : public QObject {
    Q_OBJECT
public:
    explicit Reader(const QDBusConnection& bus) : bus(bus) {}

    bool start() {
        for (const char* event : {"object:", "window:", "focus:"}) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.atspi.Registry"),
                QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            call << QString::fromLatin1(event);
            const QDBusMessage reply = bus.call(call, QDBus::Block, 120000);
            if (reply.type() == QDBusMessage::ErrorMessage) {
                std::fprintf(stderr, "atspi-reader: the registry refused %s: %s\n", event,
                             qPrintable(reply.errorMessage()));
                return false;
            }
        }
        for (const char* interface : {"org.a11y.atspi.Event.Object", "org.a11y.atspi.Event.Window",
                                      "org.a11y.atspi.Event.Focus"}) {
            if (!bus.connect(QString(), QString(), QString::fromLatin1(interface), QString(), this,
                             SLOT(heard(QDBusMessage)))) {
                std::fprintf(stderr, "atspi-reader: cannot listen to %s\n", interface);
                return false;
            }
        }
        // The bus tells its end on a local path.
        bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                    QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"),
                    this, SIGNAL(busGone()));
        return true;
    }

    int finish() const {
        std::fprintf(stderr,
                     "atspi-reader: %lld events from %lld applications, %lld objects read, %lld "
                     "reads answered, %lld walks, %lld named objects skipped\n",
                     events, qsizetype(speakers.size()), described, answered, walks, skipped);
        for (auto it = refusals.cbegin(); it != refusals.cend(); ++it)
            std::fprintf(stderr, "atspi-reader: %lld reads refused: %s\n", it.value(),
                         qPrintable(it.key()));
        if (events == 0 || answered == 0) {
            std::fprintf(stderr, "atspi-reader: no application spoke on the accessibility bus\n");
            return 1;
        }
        return 0;
    }

Q_SIGNALS:
    void busGone();

public Q_SLOTS:
    void heard(const QDBusMessage& message) {
        ++events;
        const Object source{message.service(), message.path()};
        if (source.service.isEmpty())
            return;
        speakers.insert(source.service);
        changed.insert(source.service);
        const QString kind = message.member();
        const QVariantList arguments = message.arguments();
        const QString detail = arguments.value(0).toString();
        // What a screen reader says for the event: the object, and the one it names.
        name(source);
        if (const auto other = referenceIn(arguments.value(3)))
            name(*other);
        // For a focus: where it is and what is in it.
        if (kind == u"Focus" || (kind == u"StateChanged" && detail == u"focused") ||
            kind == u"Activate") {
            ++focusCount;
            readParents(source, parentLimit, focusCount);
            readChildren(source);
        }
        walkIfChanged(source.service);
        pump();
    }

private:
    using Handler = std::function<void(const QDBusMessage&)>;
    struct Read {
        QDBusMessage call;
        Handler handler;
    };
    // A walk of an application: the objects it may still read, its child lists not answered.
    struct Walk {
        int left = walkLimit;
        int pending = 0;
    };

    QDBusConnection bus;
    QQueue<Read> reads;
    QQueue<Read> walkReads;
    QQueue<Object> named;
    QSet<QString> namedKeys;
    int inFlight = 0;
    int turn = 0;
    qint64 focusCount = 0;
    qint64 events = 0;
    qint64 described = 0;
    qint64 answered = 0;
    qint64 walks = 0;
    qint64 skipped = 0;
    QSet<QString> speakers;
    // Applications that sent events since their last walk began, and those being walked.
    QSet<QString> changed;
    QHash<QString, Walk> walking;
    QHash<QString, qint64> refusals;

    static QDBusMessage callOn(const Object& object, const char* interface, const char* method,
                               const QVariantList& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path,
                                                           QString::fromLatin1(interface),
                                                           QString::fromLatin1(method));
        call.setArguments(arguments);
        return call;
    }

    // An object to read once the reads before it are answered (once, however often named).
    void name(const Object& object) {
        if (namedKeys.contains(object.key()))
            return;
        if (named.size() >= namedLimit) {
            namedKeys.remove(named.dequeue().key());
            ++skipped;
        }
        named.enqueue(object);
        namedKeys.insert(object.key());
    }

    // A handler hears every end of its read: the reply or an error. The reads of a walk wait
    // behind those of the objects events named.
    void read(const QDBusMessage& call, Handler handler = {}) {
        reads.enqueue({call, std::move(handler)});
    }
    void walkRead(const QDBusMessage& call, Handler handler = {}) {
        walkReads.enqueue({call, std::move(handler)});
    }

    void pump() {
        while (inFlight < inFlightLimit) {
            // The three kinds of reading take turns: what an object's reads led to (its
            // interfaces, a focus's parents and children), the objects events named, the walk.
            turn = (turn + 1) % 3;
            if (turn == 1 && !named.isEmpty() && reads.size() < backlogLimit) {
                // The newest first, as a screen reader speaks what is on screen now.
                const Object next = named.takeLast();
                namedKeys.remove(next.key());
                describe(next);
            }
            QQueue<Read>& from = turn == 2 && !walkReads.isEmpty() ? walkReads
                                 : !reads.isEmpty()                ? reads
                                                                   : walkReads;
            if (from.isEmpty()) {
                if (named.isEmpty() || reads.size() >= backlogLimit)
                    return;
                continue;
            }
            Read next = from.dequeue();
            ++inFlight;
            auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(next.call, 120000), this);
            QString what = next.call.interface() + u'.' + next.call.member();
            if (next.call.member() == u"Get")
                what += u' ' + next.call.arguments().value(0).toString() + u' ' +
                        next.call.arguments().value(1).toString();
            connect(watcher, &QDBusPendingCallWatcher::finished, this,
                    [this, watcher, what, handler = std::move(next.handler)] {
                        watcher->deleteLater();
                        --inFlight;
                        const QDBusMessage reply = watcher->reply();
                        if (reply.type() == QDBusMessage::ReplyMessage)
                            ++answered;
                        else
                            ++refusals[what + QStringLiteral(": ") + reply.errorName()];
                        if (handler)
                            handler(reply);
                        pump();
                    });
        }
    }

    // One property, as clients read them (Qt's bridge answers no GetAll).
    void readProperty(const Object& object, const char* interface, const char* property,
                      Handler handler = {}) {
        read(callOn(object, properties, "Get",
                    {QString::fromLatin1(interface), QString::fromLatin1(property)}),
             std::move(handler));
    }

    // What a screen reader says of an object, and what its interfaces offer to read.
    void describe(const Object& object) {
        ++described;
        read(callOn(object, accessible, "GetRole"));
        read(callOn(object, accessible, "GetState"));
        for (const char* property : {"Name", "Description", "ChildCount", "Parent"})
            readProperty(object, accessible, property);
        read(callOn(object, accessible, "GetAttributes"));
        read(callOn(object, accessible, "GetIndexInParent"));
        read(callOn(object, accessible, "GetRelationSet"));
        read(callOn(object, accessible, "GetInterfaces"),
             [this, object](const QDBusMessage& reply) {
                 if (reply.type() != QDBusMessage::ReplyMessage)
                     return;
                 const QStringList interfaces = reply.arguments().value(0).toStringList();
                 if (interfaces.contains(u"org.a11y.atspi.Component"))
                     read(callOn(object, "org.a11y.atspi.Component", "GetExtents", {0u}));
                 if (interfaces.contains(u"org.a11y.atspi.Text"))
                     read(callOn(object, "org.a11y.atspi.Text", "GetText", {0, -1}));
                 if (interfaces.contains(u"org.a11y.atspi.Action"))
                     read(callOn(object, "org.a11y.atspi.Action", "GetActions"));
                 if (interfaces.contains(u"org.a11y.atspi.Value"))
                     readProperty(object, "org.a11y.atspi.Value", "CurrentValue");
             });
    }

    // The parents of the newest focus only: one that moved on is no longer spoken.
    void readParents(const Object& object, int left, qint64 focus) {
        if (left == 0 || focus != focusCount)
            return;
        readProperty(object, accessible, "Parent", [this, left, focus](const QDBusMessage& reply) {
            if (reply.type() != QDBusMessage::ReplyMessage)
                return;
            const auto parent = referenceIn(reply.arguments().value(0));
            if (!parent || parent->path.endsWith(u"/null") || parent->path.endsWith(u"/root"))
                return;
            read(callOn(*parent, accessible, "GetRole"));
            readProperty(*parent, accessible, "Name");
            readParents(*parent, left - 1, focus);
        });
    }

    void readChildren(const Object& object) {
        read(callOn(object, accessible, "GetChildren"), [this](const QDBusMessage& reply) {
            if (reply.type() != QDBusMessage::ReplyMessage)
                return;
            for (const Object& child : objectsIn(reply.arguments().value(0)))
                name(child);
        });
    }

    // The whole tree of an application from its root, each object read as a list reads it.
    void walkIfChanged(const QString& service) {
        if (walking.contains(service) || !changed.contains(service))
            return;
        changed.remove(service);
        walking.insert(service, {});
        ++walks;
        visit(service, {service, QStringLiteral("/org/a11y/atspi/accessible/root")});
    }

    void visit(const QString& service, const Object& object) {
        Walk& walk = walking[service];
        if (walk.left <= 0)
            return;
        --walk.left;
        ++walk.pending;
        walkRead(callOn(object, accessible, "GetRole"));
        walkRead(callOn(object, accessible, "GetState"));
        walkRead(callOn(object, properties, "Get",
                        {QString::fromLatin1(accessible), QStringLiteral("Name")}));
        walkRead(callOn(object, accessible, "GetChildren"),
                 [this, service](const QDBusMessage& reply) {
                     if (reply.type() == QDBusMessage::ReplyMessage) {
                         for (const Object& child : objectsIn(reply.arguments().value(0)))
                             visit(service, child);
                     }
                     if (--walking[service].pending == 0) {
                         walking.remove(service);
                         walkIfChanged(service);
                     }
                 });
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QString address = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (address.isEmpty()) {
        std::fprintf(stderr, "atspi-reader: AT_SPI_BUS_ADDRESS is not set\n");
        return 2;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "atspi-reader: cannot connect to %s\n", qPrintable(address));
        return 2;
    }
    Reader reader(bus);
    if (!reader.start())
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    // The end of the standard input ends the reader, and so does the end of the bus.
    QObject::connect(&reader, &Reader::busGone, &application, &QCoreApplication::quit);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            application.quit();
    });
    application.exec();
    return reader.finish();
}

#include "AtspiReader.moc"
