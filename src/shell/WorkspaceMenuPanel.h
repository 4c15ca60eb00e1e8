#pragma once

#include <QWidget>

class QScrollArea;

namespace kestrin {

class Backdrop;

// The navigation menu's bubble: the menu's content in a vertical scroll area, as tall as the
// content (the estimate until the content has been measured) but never taller than the room
// given; a rounded panel with a thin rim and a soft shadow. Its creator sets the width and
// position; the panel sets its own height.
class WorkspaceMenuPanel : public QWidget {
    Q_OBJECT
public:
    WorkspaceMenuPanel(qreal availableHeight, qreal estimatedHeight, QWidget* content,
                       QWidget* parent = nullptr);

    qreal availableHeight() const { return available; }
    void setAvailableHeight(qreal height);
    qreal estimatedHeight() const { return estimated; }
    void setEstimatedHeight(qreal height);

    // The last accepted measurement of the content; 0 until it has been measured.
    qreal contentHeight() const { return measured; }
    // Keeps a measurement that is finite, positive and more than half a point off the kept one.
    void takeMeasuredHeight(qreal height);

    // min(the measured height, else the estimate; the available height).
    qreal panelHeight() const;

    QWidget* content() const { return inside; }
    QScrollArea* scrollArea() const { return scroll; }

Q_SIGNALS:
    void panelHeightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void measure();
    void applyHeight();
    void fitInside();

    qreal available;
    qreal estimated;
    qreal measured = 0;
    QWidget* inside;
    QScrollArea* scroll;
    Backdrop* shadow;
};

} // namespace kestrin
