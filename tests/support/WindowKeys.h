#pragma once

#include "design/FocusKeeping.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace kestrin::test {

// Keys as the window system delivers them: stamped with the moment they were pressed (on the
// window system's clock as the kit reckons it, `inputEventTime()`), and handed to the window,
// which gives them to whatever control has the keyboard when they arrive. A key pressed before an
// answer and queued behind it is stamped before the answer is let go and delivered after.
class WindowKeys {
public:
    // Whether the kit has learnt the window system's clock from keys the user pressed before.
    enum class Clock { learnt, unknown };

    // The keys of `window`. With the clock learnt, the user pressed keys there before, as a user
    // of the window system always has: a Shift pressed and let go now. A test of that learning
    // starts with it unknown and sends the first keys itself.
    explicit WindowKeys(QWidget* window, Clock clock = Clock::learnt) : window(window) {
        if (clock == Clock::learnt)
            send(Qt::Key_Shift, now());
    }

    // The stamp of a key pressed now.
    static quint64 now() { return inputEventTime(); }

    // Press and release of `key`, stamped `stamp`, delivered now.
    void send(Qt::Key key, quint64 stamp, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers, textOf(key, modifiers));
            event.setTimestamp(stamp);
            if (QWindow* handle = window->windowHandle())
                QCoreApplication::sendEvent(handle, &event);
        }
    }
    // The same, queued: delivered when the event loop comes to it, after what was queued before.
    void post(Qt::Key key, quint64 stamp, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QWindow* handle = window->windowHandle();
        if (!handle)
            return;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto event = std::make_unique<QKeyEvent>(type, key, modifiers, textOf(key, modifiers));
            event->setTimestamp(stamp);
            QCoreApplication::postEvent(handle, event.release());
        }
    }

private:
    QWidget* window;

    static QString textOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        if (key == Qt::Key_Space)
            return QStringLiteral(" ");
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            const QChar letter = QChar(u'a' + (key - Qt::Key_A));
            return modifiers & Qt::ShiftModifier ? QString(letter.toUpper()) : QString(letter);
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return QStringLiteral("\r");
        return {};
    }
};

} // namespace kestrin::test
