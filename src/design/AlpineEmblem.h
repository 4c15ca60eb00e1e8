#pragma once

#include <QWidget>

namespace kestrin {

// The large brand emblem of the sign-in screen: an accent orb, a thin ring and the brand mark,
// 240 × 240; decorative.
class AlpineEmblem : public QWidget {
    Q_OBJECT
public:
    explicit AlpineEmblem(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrin
