#include "design/LText.h"

#include "state/AppLanguage.h"

#include <QEvent>

namespace kestrin {

LText::LText(QString value, QWidget* parent) : QLabel(parent), source(std::move(value)) {
    setTextFormat(Qt::PlainText);
    refresh();
}

void LText::setValue(const QString& value) {
    source = value;
    refresh();
}

QString LText::languageOf(const QWidget* widget) {
    const QLocale locale = widget->locale();
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    return QLocale::languageToCode(locale.language());
}

void LText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QLabel::changeEvent(event);
}

void followLanguage(QObject* owner, std::function<void()> apply) {
    apply();
    QObject::connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, owner,
                     std::move(apply));
}

void LText::refresh() {
    const QString shown = localizedText(source, languageOf(this), AppLanguage::catalog());
    setText(shown);
    setAccessibleName(shown);
}

} // namespace kestrin
