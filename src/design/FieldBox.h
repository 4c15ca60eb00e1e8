#pragma once

#include "design/Metrics.h"

#include <QWidget>

class QPainter;

namespace kestrin {

// The rounded box of the kit's inputs (fields, pickers, the recovery sheet's address): filled
// with fieldSurface and outlined with a hairline of ink at 9 %, the focus ring in place of the
// outline while the input shows one, faded while disabled. As a widget it is the box behind a
// field's input, and shows the ring while the input inside has the focus the keyboard moved
// there; the pickers paint it under their own text.
class FieldBox : public QWidget {
    Q_OBJECT
public:
    explicit FieldBox(QWidget* parent = nullptr, qreal radius = Metrics::fieldRadius);

    static void paint(QPainter& painter, const QRectF& rect, bool focused, bool enabled,
                      qreal radius = Metrics::fieldRadius);
    // Gives an input that lies in the box the box's text colours and no background of its own.
    static void dressInput(QWidget* input);

    // Whether an input inside the box has the focus with the ring showing.
    bool showsFocusRing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius;
};

} // namespace kestrin
