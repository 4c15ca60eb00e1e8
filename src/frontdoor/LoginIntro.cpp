#include "frontdoor/LoginIntro.h"

#include "design/AlpineEmblem.h"
#include "design/Brand.h"
#include "design/Eyebrow.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// A caption with its symbol before it.
QWidget* badge(const char* symbol, LText* label, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Metrics::labelSpacing);
    label->setParent(item);
    styled(label, TextRole::caption);
    const int side = QFontMetrics(label->font()).height();
    auto* icon = new QLabel(item);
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
    LocalEyebrow(const char* text, QWidget* parent) : Eyebrow(QString(), parent), english(text) {
        refresh();
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LocaleChange)
            refresh();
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
    column->setSpacing(Metrics::pageSpacing);

    column->addWidget(new Brand(this));
    column->addSpacing(25 - Metrics::pageSpacing);
    column->addWidget(new LocalEyebrow(LKey("Your alpine workspace"), this));

    auto* headline = styled(new LText("Your season.\nA clearer view.", this), TextRole::headline);
    headline->setWordWrap(true);
    column->addWidget(headline);

    auto* lead =
        styled(new LText("Every session, every run, and the people behind your progress.", this),
               TextRole::lead);
    lead->setWordWrap(true);
    column->addWidget(lead);

    auto* badges = new QHBoxLayout;
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(Metrics::sheetSpacing);
    badges->addWidget(badge("macwindow", new LText("Native desktop app"), this));
    badges->addWidget(badge("person.crop.circle", new LText("Your kestrin account"), this));
    badges->addStretch(1);
    column->addLayout(badges);

    column->addSpacing(40 - Metrics::pageSpacing);
    column->addWidget(new AlpineEmblem(this), 0, Qt::AlignLeft);
}

QSize LoginIntro::sizeHint() const {
    return {maximumWidth, heightForWidth(maximumWidth)};
}

} // namespace kestrin
