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
