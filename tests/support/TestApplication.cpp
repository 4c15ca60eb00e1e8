#include "TestApplication.h"

#include <QKeyEvent>

namespace kestrin::test {

TestApplication::TestApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      keysAtOnce(!qEnvironmentVariableIsEmpty("KESTRIN_TEST_ATSPI_LAUNCHER")) {}

bool TestApplication::notify(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (!keysAtOnce || !event->spontaneous() ||
        (type != QEvent::KeyPress && type != QEvent::KeyRelease))
        return QApplication::notify(receiver, event);
    // The same key, made here: not one the window system delivered, so the bridge lets it pass.
    const auto* key = static_cast<const QKeyEvent*>(event);
    QKeyEvent copy(type, key->key(), key->modifiers(), key->nativeScanCode(),
                   key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                   key->isAutoRepeat(), key->count(), key->device());
    copy.setTimestamp(key->timestamp());
    copy.setAccepted(key->isAccepted());
    const bool handled = QApplication::notify(receiver, &copy);
    event->setAccepted(copy.isAccepted());
    return handled;
}

} // namespace kestrin::test
