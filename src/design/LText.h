#pragma once

#include <QLabel>
#include <QString>

#include <functional>

namespace kestrin {

// A label that shows an English source text in the language of the locale it is shown under
// (the root view sets that locale from the store's language). Always plain text.
class LText : public QLabel {
    Q_OBJECT
public:
    explicit LText(QString value = {}, QWidget* parent = nullptr);

    QString value() const { return source; }
    void setValue(const QString& value);

    // The language code of a widget's locale, "en" when the locale names none.
    static QString languageOf(const QWidget* widget);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString source;
    void refresh();
};

// Runs `apply` now and again after every change of the interface language, while `owner` lives:
// for texts the code composes (a date beside a name, a value with its unit), which no catalog
// entry translates whole.
void followLanguage(QObject* owner, std::function<void()> apply);

} // namespace kestrin
