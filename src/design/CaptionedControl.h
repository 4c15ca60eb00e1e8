#pragma once

#include <QWidget>

class QLabel;

namespace kestrin {

// A control with its caption above it, as the kit's fields show theirs; the caption is also the
// control's accessible name. The caller translates the caption.
class CaptionedControl : public QWidget {
    Q_OBJECT
public:
    CaptionedControl(const QString& caption, QWidget* control, QWidget* parent = nullptr);

    QWidget* control() const { return inner; }
    QString caption() const;
    void setCaption(const QString& caption);

private:
    QLabel* label;
    QWidget* inner;
};

} // namespace kestrin
