#include "design/Disclosure.h"

#include "design/AccessibleControls.h"
#include "design/FocusRing.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextButton.h"

#include <QAbstractButton>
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
        const QRect words = rect().adjusted(chevron.right() + 1 + Metrics::captionSpacing, 0,
                                            -disclosurePadding, 0);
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

Disclosure::Disclosure(const QString& title, QWidget* parent, TextRole role)
    : QWidget(parent), toggle(new DisclosureHeader(role, this)), inside(new QWidget(this)),
      content(new QVBoxLayout(inside)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(toggle, 0, Qt::AlignLeft);
    column->addWidget(inside);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    inside->hide();
    toggle->setLabel(title);
    connect(toggle, &QAbstractButton::toggled, this, [this](bool open) {
        inside->setVisible(open);
        Q_EMIT openChanged(open);
    });
    connect(this, &QObject::objectNameChanged, toggle, [this](const QString& name) {
        toggle->setObjectName(name.isEmpty() ? QString() : name + QStringLiteral("-toggle"));
    });
}

QString Disclosure::title() const {
    return toggle->label();
}

void Disclosure::setTitle(const QString& title) {
    toggle->setLabel(title);
}

void Disclosure::setAccessibleTitle(const QString& title) {
    toggle->setSpoken(title);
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
