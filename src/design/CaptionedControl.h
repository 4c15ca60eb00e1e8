#pragma once

#include <QWidget>

class QLabel;

namespace kestrin {

// A control with its caption above it, as the kit's fields show theirs; the caption is also the
// control's accessible name. The caller translates the caption; it is plain text (an "&" in it
// is a character, never a keyboard shortcut).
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
    QString shown;
};

} // namespace kestrin
