#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;

namespace kestrin {

class AppStore;
class ChoicePicker;
class LText;
class TitledControl;

// The interface-language picker, laid over every screen by the root view: "English",
// "Italiano", "Deutsch" and "Français" (as written in every language) on a capsule, and above it
// the store's language error while there is one. A choice goes to AppStore::setLanguage(); the
// picker shows the store's language. The control's locale follows the store's language.
class LanguageControl : public QWidget {
    Q_OBJECT
public:
    explicit LanguageControl(AppStore* store, QWidget* parent = nullptr);

    QComboBox* picker() const;
    // The options' language codes, in the picker's order.
    static const QStringList& codes();

private:
    QPointer<AppStore> store;
    LText* error;
    QWidget* capsule;
    TitledControl* title;
    ChoicePicker* choices;

    void render();
};

} // namespace kestrin
