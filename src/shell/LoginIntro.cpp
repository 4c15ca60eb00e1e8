/*
 * Builds a column capped at maximumWidth: the brand, a localized eyebrow, a wrapped headline and
 * lead, a row of two symbol-and-caption badges, and the alpine emblem. Every text is an LText or
 * the eyebrow, which tracks locale changes itself, so the column needs no language hook of its
 * own. sizeHint reports the capped width and the height the layout needs at that width, so wrapped
 * lines are counted.
 */
#include "shell/LoginIntro.h"

#include "design/AlpineEmblem.h"
#include "design/Brand.h"
#include "design/Eyebrow.h"
#include "design/Fonts.h"
#include "design/LText.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "state/AppLanguage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

constexpr int spacing = 24;

// Only WindowText is set, the role a label draws its text in; other roles keep the inherited
// palette.
void colour(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}

// A caption with its symbol before it.
QWidget* badge(const char* symbol, LText* label, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    // The caption may be made without a parent, as the badges below are; here it joins the badge.
    label->setParent(item);
    label->setFont(Fonts::style(Fonts::TextStyle::Caption));
    colour(label, Palette::muted);
    // The icon's side equals the caption font's line height, so the symbol is exactly as tall as
    // the text beside it.
    const int side = QFontMetrics(label->font()).height();
    auto* icon = new QLabel(item);
    // The pixmap is rendered at the widget's device pixel ratio so it stays sharp on high-density
    // screens.
    icon->setPixmap(SymbolIcon::pixmap(QString::fromLatin1(symbol), Palette::muted, side,
                                       item->devicePixelRatioF()));
    icon->setFixedSize(side, side);
    row->addWidget(icon);
    row->addWidget(label);
    return item;
}

// The eyebrow in the language of the locale it is shown under.
class LocalEyebrow : public Eyebrow {
public:
    // The English text is kept as the lookup key, and the shown source is filled by refresh().
    LocalEyebrow(const char* text, QWidget* parent) : Eyebrow(QString(), parent), english(text) {
        refresh();
    }

protected:
    void changeEvent(QEvent* event) override {
        // Qt sends LocaleChange when this widget's locale, or one it inherits from a parent,
        // changes, so the text follows the language chosen above.
        if (event->type() == QEvent::LocaleChange)
            refresh();
        // The event still reaches the base class so its own handling runs.
        Eyebrow::changeEvent(event);
    }

private:
    void refresh() {
        setSource(localizedText(english, LText::languageOf(this), AppLanguage::catalog()));
    }
    QString english;
};

} // namespace

LoginIntro::LoginIntro(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("login-intro"));
    setMaximumWidth(maximumWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);

    column->addWidget(new Brand(this));
    // The spacer adds the difference to the layout's spacing, so the gap below the brand comes to
    // 25 instead of 24.
    column->addSpacing(25 - spacing);
    column->addWidget(new LocalEyebrow(LKey("Your alpine workspace"), this));

    auto* headline = new LText("Your season.\nA clearer view.", this);
    headline->setFont(Fonts::tracked(Fonts::system(48, QFont::DemiBold), -2));
    headline->setWordWrap(true);
    colour(headline, Palette::ink);
    column->addWidget(headline);

    auto* lead = new LText("Every session, every run, and the people behind your progress.", this);
    lead->setFont(Fonts::style(Fonts::TextStyle::Title3));
    lead->setWordWrap(true);
    colour(lead, Palette::muted);
    column->addWidget(lead);

    auto* badges = new QHBoxLayout;
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(20);
    // Each badge reparents its caption, so the LText needs no parent here.
    badges->addWidget(badge("macwindow", new LText("Native desktop app"), this));
    badges->addWidget(badge("person.crop.circle", new LText("Your kestrin account"), this));
    badges->addStretch(1);
    column->addLayout(badges);

    // Same trick as above: the emblem sits 40 below the badges rather than 24.
    column->addSpacing(40 - spacing);
    column->addWidget(new AlpineEmblem(this), 0, Qt::AlignLeft);
}

QSize LoginIntro::sizeHint() const {
    // Uses heightForWidth so the wrapped headline and lead are counted at the capped width.
    return {maximumWidth, heightForWidth(maximumWidth)};
}

} // namespace kestrin
