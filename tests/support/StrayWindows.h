#pragma once

// Parts of a screen that open as windows of their own. A widget shown before it has a parent
// becomes a window for a moment; on a desktop that window flashes, and showing it closes any list
// the user holds open. Watches the whole application while it exists.

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace kestrin::test {

class StrayWindows : public QObject {
public:
    // `own`: the windows the test opens itself.
    explicit StrayWindows(QList<const QWidget*> own) : own(std::move(own)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    // The class and object name of every other window shown so far.
    QStringList shown() const { return seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const auto* widget = static_cast<const QWidget*>(watched);
            if (widget->windowType() == Qt::Window && !widget->parentWidget() &&
                !own.contains(widget))
                seen << QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                            widget->objectName();
        }
        return false;
    }

private:
    QList<const QWidget*> own;
    QStringList seen;
};

} // namespace kestrin::test
