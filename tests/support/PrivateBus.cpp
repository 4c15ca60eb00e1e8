#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gio/gio.h>

namespace kestrin::test {

namespace {

// The guard: reads the ids of the daemons, one a line, until its input ends ("-id" takes back
// the id of a daemon that has ended). Only the test process holds that input open, so the end
// comes when the test process is gone (a normal end stops the guard first). Then it ends the
// daemons, waits for them and removes the scratch folder. Signals of the terminal and of a group
// kill leave it running until it is done.
const char* const guardScript = R"(
trap '' INT HUP TERM
pids=
while read -r pid; do
    case $pid in
    -*)
        kept=
        for known in $pids; do [ "$known" = "${pid#-}" ] || kept="$kept $known"; done
        pids=$kept
        ;;
    *) pids="$pids $pid" ;;
    esac
done
if [ -n "$pids" ]; then
    kill -TERM $pids 2>/dev/null
    tries=0
    while [ $tries -lt 100 ]; do
        alive=
        for pid in $pids; do kill -0 "$pid" 2>/dev/null && alive="$alive $pid"; done
        [ -z "$alive" ] && break
        tries=$((tries + 1))
        sleep 0.05
    done
    [ -n "$alive" ] && kill -KILL $alive 2>/dev/null
fi
rm -rf "$1"
)";

constexpr int startLimitMs = 120000;

void stop(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning)
        return;
    process->terminate();
    if (!process->waitForFinished(10000)) {
        process->kill();
        process->waitForFinished(10000);
    }
}

} // namespace

PrivateBus::PrivateBus() {
    if (!scratch.isValid())
        return;
    guardian = std::make_unique<QProcess>();
    guardian->setStandardOutputFile(QProcess::nullDevice());
    guardian->setStandardErrorFile(QProcess::nullDevice());
    guardian->start(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromLatin1(guardScript),
                                           QStringLiteral("kestrin-bus-guard"), scratch.path()});
    if (!guardian->waitForStarted(10000))
        return;
    const QString config = scratch.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(
        QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
            "<auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n")
            .arg(scratch.path())
            .toUtf8());
    file.close();
    daemon = std::make_unique<QProcess>();
    daemon->start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon->waitForStarted(10000))
        return;
    guard(*daemon);
    // Generous limits throughout: a loaded machine starts the daemons slowly.
    const QDeadlineTimer deadline(startLimitMs);
    QByteArray line;
    while (!line.contains('\n') && !deadline.hasExpired() && daemon->state() == QProcess::Running) {
        daemon->waitForReadyRead(100);
        line += daemon->readAllStandardOutput();
    }
    busAddress = QString::fromUtf8(line).trimmed();
}

PrivateBus::~PrivateBus() {
    // The guard goes first, so that it never signals an id the system may have handed on.
    if (guardian) {
        guardian->kill();
        guardian->waitForFinished(10000);
    }
    stop(assistiveClient.get());
    stop(keyring.get());
    // The launcher takes the accessibility bus and the registry with it.
    stop(accessibilityLauncher.get());
    stop(daemon.get());
}

void PrivateBus::guard(const QProcess& process) {
    guardian->write(QByteArray::number(process.processId()) + '\n');
    guardian->waitForBytesWritten(10000);
}

void PrivateBus::release(qint64 processId) {
    guardian->write('-' + QByteArray::number(processId) + '\n');
    guardian->waitForBytesWritten(10000);
}

QList<qint64> PrivateBus::processIds() const {
    QList<qint64> ids;
    for (const auto* process : {guardian.get(), daemon.get(), keyring.get(),
                                accessibilityLauncher.get(), assistiveClient.get()}) {
        if (process && process->state() != QProcess::NotRunning)
            ids.append(process->processId());
    }
    return ids;
}

QProcessEnvironment PrivateBus::environment() const {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    const QString home = scratch.filePath(QStringLiteral("home"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("run")));
    environment.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    return environment;
}

bool PrivateBus::startKeyring() {
    if (!isRunning())
        return false;
    QDir(scratch.path()).mkpath(QStringLiteral("home/.local/share"));
    QDir(scratch.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(scratch.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return launchKeyring({}, QString());
}

bool PrivateBus::replaceKeyring() {
    if (!keyring || keyring->state() != QProcess::Running)
        return false;
    const QString previous = keyringOwner();
    std::unique_ptr<QProcess> replaced = std::move(keyring);
    const qint64 id = replaced->processId();
    if (!launchKeyring({QStringLiteral("--replace")}, previous) ||
        !replaced->waitForFinished(startLimitMs))
        return false;
    release(id);
    return true;
}

bool PrivateBus::restartKeyring() {
    if (!keyring || keyring->state() != QProcess::Running)
        return false;
    const QString previous = keyringOwner();
    const qint64 id = keyring->processId();
    keyring->kill();
    if (!keyring->waitForFinished(startLimitMs))
        return false;
    release(id);
    return launchKeyring({}, previous);
}

bool PrivateBus::stopKeyring() {
    if (!keyring || keyring->state() != QProcess::Running)
        return false;
    const qint64 id = keyring->processId();
    keyring->kill();
    if (!keyring->waitForFinished(startLimitMs))
        return false;
    release(id);
    keyring.reset();
    // Gone once the bus has seen its connection close.
    const QDeadlineTimer deadline(startLimitMs);
    while (!deadline.hasExpired()) {
        if (keyringOwner().isEmpty())
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString PrivateBus::keyringOwner() const {
    QProcess probe;
    probe.setProcessEnvironment(environment());
    probe.start(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                 QStringLiteral("--dest=org.freedesktop.DBus"),
                 QStringLiteral("/org/freedesktop/DBus"),
                 QStringLiteral("org.freedesktop.DBus.GetNameOwner"),
                 QStringLiteral("string:org.freedesktop.secrets")});
    probe.waitForFinished(30000);
    // The reply's one line of content: string ":1.6"
    const QByteArray reply = probe.readAllStandardOutput();
    const qsizetype open = reply.indexOf("string \"");
    if (open < 0)
        return {};
    const qsizetype start = open + 8;
    const qsizetype close = reply.indexOf('"', start);
    return close < 0 ? QString() : QString::fromUtf8(reply.mid(start, close - start));
}

bool PrivateBus::launchKeyring(const QStringList& extra, const QString& previous) {
    auto daemon = std::make_unique<QProcess>();
    daemon->setProcessEnvironment(environment());
    daemon->start(QStringLiteral("gnome-keyring-daemon"),
                  QStringList{QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                              QStringLiteral("--components=secrets")} +
                      extra);
    if (!daemon->waitForStarted(10000))
        return false;
    guard(*daemon);
    daemon->write("kestrin-test-keyring");
    daemon->waitForBytesWritten(5000);
    daemon->closeWriteChannel();
    keyring = std::move(daemon);
    // Ready once the Secret Service name is owned on the bus, by this daemon.
    const QDeadlineTimer deadline(startLimitMs);
    while (!deadline.hasExpired() && keyring->state() == QProcess::Running) {
        const QString owner = keyringOwner();
        if (!owner.isEmpty() && owner != previous)
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool PrivateBus::startAccessibilityBus(const QString& launcher) {
    if (!isRunning() || accessibilityLauncher)
        return false;
    // Its socket goes in the runtime folder.
    QDir(scratch.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(scratch.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    accessibilityLauncher = std::make_unique<QProcess>();
    accessibilityLauncher->setProcessEnvironment(environment());
    accessibilityLauncher->setStandardOutputFile(QProcess::nullDevice());
    accessibilityLauncher->setStandardErrorFile(QProcess::nullDevice());
    accessibilityLauncher->start(launcher,
                                 {QStringLiteral("--launch-immediately"),
                                  QStringLiteral("--a11y=1"), QStringLiteral("--screen-reader=1")});
    if (!accessibilityLauncher->waitForStarted(10000))
        return false;
    guard(*accessibilityLauncher);
    // Ready once it answers with the accessibility bus's address.
    const QDeadlineTimer deadline(startLimitMs);
    while (!deadline.hasExpired() && accessibilityLauncher->state() == QProcess::Running) {
        QString reply;
        if (run(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                 QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                 QStringLiteral("org.a11y.Bus.GetAddress")},
                30000, &reply) == 0) {
            // The reply's one line of content: string "unix:path=...,guid=..."
            const qsizetype open = reply.indexOf(QStringLiteral("string \""));
            const qsizetype close = reply.lastIndexOf(u'"');
            if (open >= 0 && close > open + 8) {
                accessibilityAddress = reply.mid(open + 8, close - open - 8);
                return true;
            }
        }
        QThread::msleep(50);
    }
    return false;
}

bool PrivateBus::startAssistiveClient(const QString& program) {
    if (accessibilityAddress.isEmpty() || assistiveClient)
        return false;
    assistiveClient = std::make_unique<QProcess>();
    auto environment = this->environment();
    environment.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), accessibilityAddress);
    assistiveClient->setProcessEnvironment(environment);
    assistiveClient->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    assistiveClient->start(program, {});
    if (!assistiveClient->waitForStarted(10000))
        return false;
    guard(*assistiveClient);
    // Ready once it says so: the registry holds its events from then on.
    const QDeadlineTimer deadline(startLimitMs);
    QByteArray said;
    while (!said.contains("ready\n") && !deadline.hasExpired() &&
           assistiveClient->state() == QProcess::Running) {
        assistiveClient->waitForReadyRead(100);
        said += assistiveClient->readAllStandardOutput();
    }
    return said.contains("ready\n");
}

int PrivateBus::finishAssistiveClient() {
    if (!assistiveClient)
        return -1;
    // The end of its input ends it.
    const qint64 id = assistiveClient->processId();
    assistiveClient->closeWriteChannel();
    if (!assistiveClient->waitForFinished(startLimitMs))
        return -1;
    release(id);
    return assistiveClient->exitStatus() == QProcess::NormalExit ? assistiveClient->exitCode() : -1;
}

int PrivateBus::run(const QString& program, const QStringList& arguments, int timeoutMs,
                    QString* output) const {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
        if (output)
            *output = QString::fromUtf8(process.readAll());
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString keyringOwnerAsThisProcessSeesIt() {
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!connection) {
        g_error_free(error);
        return {};
    }
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "GetNameOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    g_object_unref(connection);
    if (!reply) {
        g_error_free(error);
        return {};
    }
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    const QString result = QString::fromUtf8(owner);
    g_variant_unref(reply);
    return result;
}

bool lockDefaultCollection() {
    auto message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    message << QVariant::fromValue(QList<QDBusObjectPath>{
        QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/aliases/default"))});
    return QDBusConnection::sessionBus().call(message).type() == QDBusMessage::ReplyMessage;
}

} // namespace kestrin::test
