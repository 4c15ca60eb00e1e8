#pragma once

#include <QTimer>
#include <QWidget>

namespace kestrin {

// The small indeterminate progress indicator of a busy button: an arc that turns while shown.
class BusySpinner : public QWidget {
    Q_OBJECT
public:
    explicit BusySpinner(int side = 14, QWidget* parent = nullptr);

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
