#pragma once

#include <QLabel>

namespace kestrin {

// The small upper-case label over a section or card. Takes its text already translated and
// shows it in capitals, unless it names the product ("kestrin"), which keeps its case.
class Eyebrow : public QLabel {
    Q_OBJECT
public:
    explicit Eyebrow(const QString& text = {}, QWidget* parent = nullptr);

    QString source() const { return original; }
    void setSource(const QString& text);

    // The text as the eyebrow shows it.
    static QString shown(const QString& text);

private:
    QString original;
};

} // namespace kestrin
