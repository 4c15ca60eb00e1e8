#pragma once

#include <QComboBox>
#include <QStringList>

class QPainter;

namespace kestrin {

// A choice among texts (the pickers of sign-up, the answers of the season report), drawn like the
// kit's fields: the field box with the chosen text, or the muted placeholder while nothing is
// chosen, and a chevron; the list opens over it. Each option carries its value (the English text
// sent to the service) and shows its translation, which the caller provides.
class ChoicePicker : public QComboBox {
    Q_OBJECT
public:
    explicit ChoicePicker(QWidget* parent = nullptr);

    // Sets the options (values) and the texts shown for them, keeping the chosen value.
    void setOptions(const QStringList& values, const QStringList& shown);
    QString value() const;
    void setValue(const QString& value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The chevron at the box's trailing end, `chevronSide` wide, `fieldPadding` from the edge.
    static constexpr int chevronSide = 12;
    static void paintChevron(QPainter& painter, const QRect& area, const QWidget* widget);

Q_SIGNALS:
    // The user chose a value.
    void chosen(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kestrin
