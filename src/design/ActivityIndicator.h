#pragma once

#include <QTimer>
#include <QWidget>

namespace kestrin {

// A small indeterminate progress indicator: an arc that turns while the widget is shown.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(int side = 16, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }
    bool isSpinning() const { return timer.isActive(); }

    // For pictures that must come out the same on every run (the gallery): every indicator
    // draws its arc where it starts, however long it has turned.
    static void drawStill(bool still);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int side;
    int angle = 0;
    QTimer timer;
};

} // namespace kestrin
