/*
 * Builds the workspace window's header row and keeps it in step with the store and the interface
 * language. Two HeaderCapsule buttons carry labels that let clicks through: the menu capsule shows
 * a glyph and a translated title, the account capsule the user's round photo (or a person symbol)
 * and a down chevron. The constructor lays out wordmark, stretch, menu, indicator and account,
 * then sets the glyph, texts, indicator and avatar once before any signal arrives. Afterwards
 * codeChanged retranslates, busyChanged and refreshingChanged show or hide the indicator,
 * portraitChanged redraws the avatar, and the owner calls setMenuOpen to swap the menu glyph.
 */
#include "shell/WorkspaceHeader.h"

#include "design/ActivityIndicator.h"
#include "design/Brand.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kestrin {

namespace {
// Logical side of the menu glyph; both glyphs setMenuOpen draws use it, and the label is fixed to
// it.
constexpr int menuIconSize = 16;
constexpr int portraitSide = 36;
constexpr int accountChevronSize = 14;
} // namespace

// A header button: its label on a translucent capsule with a thin outline, no other chrome.
class HeaderCapsule : public QAbstractButton {
public:
    // The Fixed size policy keeps each capsule at its layout's hint, so the header's stretch takes
    // all spare width.
    HeaderCapsule(QMargins padding, int spacing, QWidget* parent)
        : QAbstractButton(parent), row(new QHBoxLayout(this)) {
        row->setContentsMargins(padding);
        row->setSpacing(spacing);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // A part of the label; clicks go to the button.
    void add(QWidget* part) {
        // Without this the label would take the press and the capsule would never be clicked.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        part->setParent(this);
        row->addWidget(part, 0, Qt::AlignVCenter);
    }

    // The capsule's size is exactly its row of parts plus the padding given to the constructor.
    QSize sizeHint() const override { return row->sizeHint(); }
    QSize minimumSizeHint() const override { return row->minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-pixel outline on pixel centres, so the antialiased
        // stroke stays sharp and is not cut at the widget's edges.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Half the height makes the ends semicircles: a 40-high capsule gives a 39-high area and a
        // radius of 19.5.
        const qreal radius = area.height() / 2;
        QPainterPath capsule;
        capsule.addRoundedRect(area, radius, radius);
        // Pressed, the surface is more opaque (0.9) than at rest (0.7).
        painter.fillPath(capsule, Palette::alpha(Palette::fieldSurface, isDown() ? 0.9 : 0.7));
        // The focus ring takes the outline's place rather than being drawn over it.
        if (FocusRing::shows(this)) {
            FocusRing::paint(painter, capsule, this);
        } else {
            painter.setPen(QPen(Palette::alpha(Palette::ink, 0.2), 1));
            painter.drawPath(capsule);
        }
    }

private:
    QHBoxLayout* row;
};

namespace {

QLabel* plainLabel(QWidget* parent) {
    return styled(new QLabel(parent), TextRole::control);
}

// Draws the photo into a square of side×ratio device pixels clipped to a circle: side 36 at ratio
// 2 gives 72 pixels, which lay out as 36 logical pixels once the ratio is set.
QPixmap circular(const QImage& photo, int side, qreal ratio) {
    const int pixels = qRound(side * ratio);
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, pixels, pixels));
    painter.setClipPath(circle);
    // Fill the square, cropping the longer side.
    const QImage filled =
        photo.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // Centres the expanded image: a 200×300 photo scales to 72×108 and is drawn at y −18, cropping
    // 18 pixels above and below.
    painter.drawImage(QPointF((pixels - filled.width()) / 2.0, (pixels - filled.height()) / 2.0),
                      filled);
    painter.end();
    // Set only after painting, so the drawing above worked in plain device pixels.
    result.setDevicePixelRatio(ratio);
    return result;
}

} // namespace

WorkspaceHeader::WorkspaceHeader(AppStore* store, QWidget* parent)
    : QWidget(parent), store(store),
      menu(new HeaderCapsule(QMargins(Metrics::sheetSpacing, Metrics::tileSpacing,
                                      Metrics::sheetSpacing, Metrics::tileSpacing),
                             Metrics::symbolSpacing, this)),
      menuGlyph(plainLabel(menu)), menuTitle(plainLabel(menu)),
      indicator(new ActivityIndicator(16, this)),
      account(new HeaderCapsule(QMargins(Metrics::controlSpacing, Metrics::labelSpacing,
                                         Metrics::controlSpacing, Metrics::labelSpacing),
                                Metrics::captionSpacing, this)),
      avatar(plainLabel(account)) {
    setObjectName(QStringLiteral("workspace-header"));
    menu->setObjectName(QStringLiteral("menu-button"));
    account->setObjectName(QStringLiteral("account-button"));
    indicator->setObjectName(QStringLiteral("workspace-activity"));

    // The fixed square keeps the title from moving when setMenuOpen swaps one glyph for the other.
    menuGlyph->setFixedSize(menuIconSize, menuIconSize);
    menu->add(menuGlyph);
    menu->add(menuTitle);

    avatar->setAlignment(Qt::AlignCenter);
    avatar->setFixedSize(portraitSide, portraitSide);
    auto* chevron = plainLabel(account);
    // The chevron is drawn once, at the device pixel ratio the header has when it is built.
    chevron->setPixmap(SymbolIcon::pixmap(QStringLiteral("chevron.down"), Palette::ink,
                                          accountChevronSize, devicePixelRatioF()));
    chevron->setFixedSize(accountChevronSize, accountChevronSize);
    account->add(avatar);
    account->add(chevron);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(Metrics::frameSpacing, Metrics::sheetSpacing, Metrics::frameSpacing,
                            Metrics::sheetSpacing);
    row->addWidget(new Brand(this), 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(menu, 0, Qt::AlignVCenter);
    row->addWidget(indicator, 0, Qt::AlignVCenter);
    row->addWidget(account, 0, Qt::AlignVCenter);

    // Sets the closed glyph before the first show, so menuIcon() never reads empty.
    setMenuOpen(false);
    translate();
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &WorkspaceHeader::translate);
    // Without a store nothing is connected; the calls below then hide the indicator and show the
    // person symbol.
    if (store) {
        connect(store, &AppStore::busyChanged, this, &WorkspaceHeader::updateActivity);
        connect(store, &AppStore::refreshingChanged, this, &WorkspaceHeader::updateActivity);
        connect(store, &AppStore::portraitChanged, this, &WorkspaceHeader::updatePortrait);
    }
    updateActivity();
    updatePortrait();
}

QAbstractButton* WorkspaceHeader::menuButton() const {
    return menu;
}

QAbstractButton* WorkspaceHeader::accountButton() const {
    return account;
}

void WorkspaceHeader::setMenuOpen(bool open) {
    // Kept so that menuIcon() reports the glyph actually drawn.
    menuSymbol = open ? QStringLiteral("xmark") : QStringLiteral("line.3.horizontal");
    menuGlyph->setPixmap(
        SymbolIcon::pixmap(menuSymbol, Palette::ink, menuIconSize, devicePixelRatioF()));
}

void WorkspaceHeader::translate() {
    const QString title = L("Menu");
    menuTitle->setText(title);
    menu->setAccessibleName(title);
    account->setAccessibleName(L("Your account"));
    // The title's width differs between languages; updateGeometry makes the layout read the Fixed
    // capsule's new hint.
    menu->updateGeometry();
}

void WorkspaceHeader::updateActivity() {
    // Shown while either flag is set; a store that has gone away hides it.
    indicator->setVisible(store && (store->busy() || store->refreshing()));
}

void WorkspaceHeader::updatePortrait() {
    const auto& photo = store ? store->portrait() : std::optional<QImage>();
    // A photo that loaded as a null image counts as none, so the symbol shows instead.
    portraitShown = photo && !photo->isNull();
    if (portraitShown) {
        avatar->setPixmap(circular(*photo, portraitSide, devicePixelRatioF()));
    } else {
        // The symbol is sized from the Title2 text size: if that were 22, qRound(28.6) = 29
        // pixels, centred in the avatar's fixed 36 square.
        const int side = qRound(Fonts::sizeOf(Fonts::TextStyle::Title2) * 1.3);
        avatar->setPixmap(SymbolIcon::pixmap(QStringLiteral("person.crop.circle"), Palette::ink,
                                             side, devicePixelRatioF()));
    }
}

} // namespace kestrin
