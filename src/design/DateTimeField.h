#pragma once

#include "design/Metrics.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QString>

class QLineEdit;

namespace kestrin {

// Dresses a date or time field as the kit's fields are: the body font, no frame or buttons, its
// `input` (the field's line edit) dressed as a field's text, the wheel left to the page, and the
// controls' accessibility rule.
void dressDateTimeField(QAbstractSpinBox* field, QLineEdit* input);
// Paints the field box with the focus ring, and the calendar's chevron when `chevron`.
void paintDateTimeField(QAbstractSpinBox* field, bool chevron);

// What the kit's date and time fields share (`DatePicker` on QDateEdit, `TimePicker` on
// QTimeEdit): the look, the height of a field, and the display format of the widget's locale
// (the short date or time of the kit's date formats, client/DateFormats.h).
template <class Edit> class DateTimeField : public Edit {
public:
    QSize sizeHint() const override {
        return {fieldWidth(), QFontMetrics(this->font()).height() + 2 * Metrics::fieldPadding};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // `localeFormat` writes the display format of a locale.
    DateTimeField(QWidget* parent, bool chevron, QString (*localeFormat)(const QLocale&))
        : Edit(parent), chevron(chevron), localeFormat(localeFormat) {
        dressDateTimeField(this, this->lineEdit());
        applyFormat();
    }

    // The width the field asks for: the editor's own, with a field's padding on each side.
    virtual int fieldWidth() const { return Edit::sizeHint().width() + 2 * Metrics::fieldPadding; }

    void paintEvent(QPaintEvent*) override { paintDateTimeField(this, chevron); }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LocaleChange)
            applyFormat();
        Edit::changeEvent(event);
    }

private:
    bool chevron;
    QString (*localeFormat)(const QLocale&);

    // Another language may need another width.
    void applyFormat() {
        this->setDisplayFormat(localeFormat(this->locale()));
        this->updateGeometry();
    }
};

} // namespace kestrin
