#pragma once

#include <QDateEdit>

namespace kestrin {

// A date (the athlete's date of birth), drawn like the kit's fields: the date can be typed, and
// the chevron opens a calendar. The date is shown in the widget's locale.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLocaleFormat();
};

} // namespace kestrin
