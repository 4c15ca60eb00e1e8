/*
 * A right-aligned language picker in a rounded translucent capsule, with an error line above it. A
 * choice goes to the store. Whenever the store's language or language error changes, or the
 * application's selection changes, render brings the locale, the title, the selected item and the
 * error in line with the store. The picker lists the same four codes, in the same order, as
 * codes().
 */
#include "shell/LanguageControl.h"

#include "design/ChoicePicker.h"
#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/PageWheel.h"
#include "design/TextRole.h"
#include "design/TitledControl.h"
#include "platform/AccessibilitySettings.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The error line wraps within this width so it stays narrow over the page.
constexpr int errorWidth = 250;
constexpr int pickerWidth = 230;

// The capsule of translucent material behind the picker.
class Capsule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A radius of half the height gives fully round ends; reduced transparency is passed on to the
    // panel.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF area(rect());
        Glass::paintPanel(painter, area, area.height() / 2,
                          AccessibilitySettings::instance().reduceTransparency());
    }
};

} // namespace

// The codes offered, in the picker's order.
const QStringList& LanguageControl::codes() {
    static const QStringList all = {QStringLiteral("en"), QStringLiteral("it"),
                                    QStringLiteral("de"), QStringLiteral("fr")};
    return all;
}

LanguageControl::LanguageControl(AppStore* store, QWidget* parent) : QWidget(parent), store(store) {
    setObjectName(QStringLiteral("LanguageControl"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::symbolSpacing);

    error = styled(new LText(QString(), this), TextRole::message);
    error->setObjectName(QStringLiteral("language-error"));
    error->setWordWrap(true);
    error->setMaximumWidth(errorWidth);
    error->setAlignment(Qt::AlignRight);
    column->addWidget(error, 0, Qt::AlignRight);

    capsule = new Capsule(this);
    capsule->setMaximumWidth(pickerWidth);
    auto* row = new QHBoxLayout(capsule);
    row->setContentsMargins(Metrics::rowSpacing, Metrics::rowSpacing, Metrics::rowSpacing,
                            Metrics::rowSpacing);
    choices = new ChoicePicker(capsule);
    choices->setObjectName(QStringLiteral("language-picker"));
    choices->setFont(Fonts::style(Fonts::TextStyle::Callout));
    // The language names are shown as written, whatever the interface language.
    for (const auto& [code, name] : {std::pair{QStringLiteral("en"), QStringLiteral("English")},
                                     std::pair{QStringLiteral("it"), QStringLiteral("Italiano")},
                                     std::pair{QStringLiteral("de"), QStringLiteral("Deutsch")},
                                     std::pair{QStringLiteral("fr"), QStringLiteral("Français")}})
        choices->addItem(name, code);
    title = new TitledControl(QString(), choices, capsule, TextRole::fieldCaption);
    row->addWidget(title);
    column->addWidget(capsule, 0, Qt::AlignRight);
    // It stands over the page: a wheel turned over it scrolls the page beneath.
    passWheelBeneath(this);

    // Any change of the choice counts, also one made through assistive technologies.
    connect(choices, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1, as when the picker is emptied, picks nothing.
        if (index < 0)
            return;
        const QString code = choices->itemData(index).toString();
        // Shown once the store has applied it.
        if (this->store)
            this->store->setLanguage(code);
        // If the store kept its old language, render sets the picker back to it.
        render();
    });
    connect(store, &AppStore::languageChanged, this, [this] { render(); });
    connect(store, &AppStore::languageErrorChanged, this, [this] { render(); });
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            [this] { render(); });
    render();
}

QComboBox* LanguageControl::picker() const {
    return choices;
}

void LanguageControl::render() {
    if (!store)
        return;
    // The locale follows the store's language and passes to the children that have none of their
    // own, such as the picker.
    setLocale(QLocale(store->language()));
    title->setTitle(L("Language"));
    // An unknown code gives -1 and leaves the picker as it is.
    const int index = choices->findData(store->language());
    if (index >= 0 && index != choices->currentIndex()) {
        // Signals are blocked so that setting the index does not call setLanguage again.
        const QSignalBlocker quiet(choices);
        choices->setCurrentIndex(index);
        choices->update();
    }
    error->setValue(store->languageError());
    error->setVisible(!store->languageError().isEmpty());
    // Resized as the error line appears or goes.
    adjustSize();
}

} // namespace kestrin
