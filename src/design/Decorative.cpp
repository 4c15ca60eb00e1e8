#include "design/Decorative.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSet>
#include <QWidget>

namespace kestrin {

namespace {

const char* const decorativeProperty = "kestrinDecorative";

class DecorativeAccessible : public QAccessibleWidget {
public:
    explicit DecorativeAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override {
        QAccessible::State result = QAccessibleWidget::state();
        result.invisible = true;
        result.focusable = false;
        return result;
    }
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
};

// The decorative widgets that have not announced their end. QWidget announces destroyed() early
// in its destructor, and Qt's cache forgets the widget then; an interface made after it (the
// AT-SPI bridge reads the parent of each child that goes, the retired parts' holder among them)
// would stay in the cache past the widget and answer for the next widget made at its address.
// Qt's own factory refuses a widget in its destructor for the same reason.
QSet<const QObject*>& standing() {
    static QSet<const QObject*> widgets;
    return widgets;
}

QAccessibleInterface* decorativeFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && standing().contains(widget) && widget->property(decorativeProperty).toBool())
        return new DecorativeAccessible(widget);
    return nullptr;
}

} // namespace

void hideFromAccessibility(QWidget* widget) {
    static const bool installed = [] {
        QAccessible::installFactory(decorativeFactory);
        return true;
    }();
    Q_UNUSED(installed);
    if (!standing().contains(widget)) {
        standing().insert(widget);
        QObject::connect(widget, &QObject::destroyed,
                         [](QObject* gone) { standing().remove(gone); });
    }
    widget->setProperty(decorativeProperty, true);
    widget->setFocusPolicy(Qt::NoFocus);
}

bool isHiddenFromAccessibility(const QWidget* widget) {
    return widget && widget->property(decorativeProperty).toBool();
}

} // namespace kestrin
