#pragma once

#include <QObject>
#include <QVariantAnimation>

namespace kestrin {

// A value that follows its target like a damped spring (the response in seconds and the damping
// fraction), or jumps to it at once.
class Spring : public QObject {
    Q_OBJECT
public:
    Spring(qreal response, qreal damping, QObject* parent = nullptr);

    qreal value() const { return current; }
    qreal target() const { return goal; }
    bool isMoving() const;

    void moveTo(qreal target, bool animated);

    // The spring's position at `seconds` on its way from 0 to 1.
    static qreal step(qreal seconds, qreal response, qreal damping);
    // The time after which it stays within a thousandth of its target.
    static int settlingMs(qreal response, qreal damping);

Q_SIGNALS:
    void valueChanged(qreal value);

private:
    void set(qreal value);

    qreal response;
    qreal damping;
    qreal current = 0;
    qreal goal = 0;
    qreal start = 0;
    QVariantAnimation clock;
};

} // namespace kestrin
