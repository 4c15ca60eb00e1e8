#pragma once

#include "design/TextButton.h"

namespace kestrin {

// An on/off switch of the forms: the label at the leading edge, the track at the
// trailing edge; its accessible name is the label (plain text: a name is no shortcut).
class Toggle : public TextButton {
    Q_OBJECT
public:
    Toggle(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void labelChanged() override;
};

} // namespace kestrin
