#pragma once

#include <QWidget>

namespace kestrin {

// A hairline across its parent's width, between rows of a list or parts of a form: ink at 14 %.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrin
