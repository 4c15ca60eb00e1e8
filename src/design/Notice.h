#pragma once

#include <QWidget>

class QLabel;

namespace kestrin {

// The information banner of status and error lines: an info symbol and the text (translated by
// the caller; shown as plain text), over the full width offered (add it to a layout without an
// alignment). A changed text is announced to assistive technologies.
class Notice : public QWidget {
    Q_OBJECT
public:
    explicit Notice(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* symbol;
    QLabel* label;
};

} // namespace kestrin
