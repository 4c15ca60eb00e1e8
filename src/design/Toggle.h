#pragma once

#include <QAbstractButton>

namespace kestrin {

// An on/off switch of the forms: the label at the leading edge, the track at the
// trailing edge; its accessible name is the label.
class Toggle : public QAbstractButton {
    Q_OBJECT
public:
    Toggle(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrin
