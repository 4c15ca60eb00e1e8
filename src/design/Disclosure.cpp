#include "design/Disclosure.h"

#include "design/AccessibleControls.h"
#include "design/FocusRing.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kestrin {

namespace {
constexpr int disclosureChevronSide = 14;
constexpr int disclosurePadding = Metrics::lineSpacing;
} // namespace

// The header: chevron and title, with the focus ring; checked means open.
class DisclosureHeader : public TextButton {
public:
    DisclosureHeader(TextRole role, QWidget* parent) : TextButton(parent), role(role) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(TextRoles::font(role));
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        markExpandable(this);
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // The title's width in whole pixels up: rounded, it may come out a fraction short and
        // be cut.
        const int title = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(label())));
        return {disclosureChevronSide + Metrics::captionSpacing + title + 2 * disclosurePadding,
                std::max(metrics.height(), disclosureChevronSide) + 2 * disclosurePadding};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

    void setSpoken(const QString& name) {
        spoken = name;
        labelChanged();
    }

protected:
    void labelChanged() override { setAccessibleName(spoken.isEmpty() ? label() : spoken); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(Metrics::disabledOpacity);
        const QRect chevron(disclosurePadding, (height() - disclosureChevronSide) / 2,
                            disclosureChevronSide, disclosureChevronSide);
        painter.drawPixmap(chevron,
                           SymbolIcon::pixmap(isChecked() ? QStringLiteral("chevron.down")
                                                          : QStringLiteral("chevron.right"),
                                              Palette::muted, disclosureChevronSide,
                                              devicePixelRatioF()));
        painter.setFont(font());
        painter.setPen(TextRoles::colour(role));
        const QRect words = rect().adjusted(Disclosure::titleIndent(), 0, -disclosurePadding, 0);
        painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(label(), Qt::ElideRight, words.width()));
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Metrics::ringRadius,
                            Metrics::ringRadius);
        FocusRing::paint(painter, ring, this);
    }

private:
    TextRole role;
    QString words;
    QString spoken;
};

// The trailing toggle: a round symbol button; checked means open.
class DisclosureSwitch : public LiquidButton {
public:
    DisclosureSwitch(const QString& closedSymbol, const QString& openSymbol, bool compact,
                     QWidget* parent)
        : LiquidButton(QString(), compact ? Compact : Plain, parent), closedSymbol(closedSymbol),
          openSymbol(openSymbol) {
        setCheckable(true);
        markExpandable(this);
        connect(this, &QAbstractButton::toggled, this, [this] { follow(); });
        follow();
    }

    void setNames(const QString& whenClosed, const QString& whenOpen) {
        closedName = whenClosed;
        openName = whenOpen;
        follow();
    }

private:
    void follow() {
        setSymbol(isChecked() ? openSymbol : closedSymbol);
        setAccessibleName(isChecked() ? openName : closedName);
    }

    QString closedSymbol;
    QString openSymbol;
    QString closedName;
    QString openName;
};

Disclosure::Disclosure(const QString& title, QWidget* parent, TextRole role)
    : QWidget(parent), toggle(new DisclosureHeader(role, this)), inside(new QWidget(this)),
      content(new QVBoxLayout(inside)) {
    titled = static_cast<DisclosureHeader*>(toggle);
    titled->setLabel(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toggle, 0, Qt::AlignLeft);
    column->addWidget(inside);
    setUp();
}

Disclosure::Disclosure(const QString& closedSymbol, const QString& openSymbol, bool compact,
                       QWidget* parent)
    : QWidget(parent), toggle(new DisclosureSwitch(closedSymbol, openSymbol, compact, this)),
      inside(new QWidget(this)), content(new QVBoxLayout(inside)) {
    trailing = static_cast<DisclosureSwitch*>(toggle);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    // The toggle ends the row at this section's edge: its shadow is painted by the panel the
    // section stands in, which has room around it, not cut square at that edge.
    trailing->liftShadowBy(1);
    column->addLayout(row);
    column->addWidget(inside);
    setUp();
}

Disclosure* Disclosure::withTrailingToggle(const QString& closedSymbol, const QString& openSymbol,
                                           bool compact, QWidget* parent) {
    return new Disclosure(closedSymbol, openSymbol, compact, parent);
}

void Disclosure::setUp() {
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    inside->hide();
    connect(toggle, &QAbstractButton::toggled, this, [this](bool open) {
        inside->setVisible(open);
        Q_EMIT openChanged(open);
    });
    connect(this, &QObject::objectNameChanged, toggle, [this](const QString& name) {
        toggle->setObjectName(name.isEmpty() ? QString() : name + QStringLiteral("-toggle"));
    });
}

int Disclosure::titleIndent() {
    return disclosurePadding + disclosureChevronSide + Metrics::captionSpacing;
}

QString Disclosure::title() const {
    return titled ? titled->label() : QString();
}

void Disclosure::setTitle(const QString& title) {
    if (titled)
        titled->setLabel(title);
}

void Disclosure::setAccessibleTitle(const QString& title) {
    if (titled)
        titled->setSpoken(title);
}

void Disclosure::setToggleNames(const QString& whenClosed, const QString& whenOpen) {
    if (trailing)
        trailing->setNames(whenClosed, whenOpen);
}

bool Disclosure::isOpen() const {
    return toggle->isChecked();
}

void Disclosure::setOpen(bool open) {
    toggle->setChecked(open);
}

QAbstractButton* Disclosure::header() const {
    return toggle;
}

} // namespace kestrin
