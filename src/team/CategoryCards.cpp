#include "team/CategoryCards.h"

#include "client/Formats.h"
#include "design/Eyebrow.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "team/DashboardFiltersGrid.h"
#include "team/TeamLabel.h"
#include "team/model/TeamRules.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kestrin {

namespace {

constexpr int categoryCardGap = 26;
constexpr int categoryCardNameHeight = 36;
constexpr int categoryCardSymbol = 14;
constexpr int categoryCardMinimum = 126;
constexpr int categoryCardMaximum = 210;

QFont categoryCardPositionFont() {
    return Fonts::system(Fonts::sizeOf(Fonts::TextStyle::Caption2), QFont::Normal,
                         Fonts::Design::Monospaced);
}

QFont categoryCardCountFont() {
    QFont face = Fonts::style(Fonts::TextStyle::Title2);
    return face;
}

} // namespace

CategoryCard::CategoryCard(int position, const QString& ageClass, qsizetype count, bool selected,
                           QWidget* parent)
    : TextButton(parent), name(ageClass), athletes(count), selected(selected) {
    setText(QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0')));
    setAccessibleName(ageClass + QStringLiteral(", ") + QString::number(count));
    // The class name and the count's noun are drawn in the language of the moment.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            qOverload<>(&QWidget::update));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CategoryCard::setState(qsizetype count, bool chosen) {
    if (count == athletes && chosen == selected)
        return;
    athletes = count;
    selected = chosen;
    setAccessibleName(name + QStringLiteral(", ") + QString::number(count));
    update();
}

QString CategoryCard::countWord() const {
    return countNoun(athletes, LKey("Athlete"), LKey("Athletes"));
}

int CategoryCard::heightForWidth(int) const {
    const int position = QFontMetrics(categoryCardPositionFont()).height();
    const int count = QFontMetrics(categoryCardCountFont()).height();
    return Metrics::tileSpacing * 2 + std::max(position, categoryCardSymbol) + 10 +
           categoryCardGap + 10 + categoryCardNameHeight + 10 + 1 + 10 + count;
}

QSize CategoryCard::sizeHint() const {
    return {categoryCardMinimum, heightForWidth(categoryCardMinimum)};
}

// The window repaints the cards with every change around them (the board below growing as
// federation data arrives): the face is drawn once per look and then only copied.
void CategoryCard::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    const QString look = QStringList{QString::number(width()),
                                     QString::number(height()),
                                     QString::number(ratio, 'g', 17),
                                     QString::number(athletes),
                                     selected ? QStringLiteral("s") : QString(),
                                     FocusRing::shows(this) ? QStringLiteral("f") : QString(),
                                     text(),
                                     L(name),
                                     countWord()}
                             .join(u'|');
    if (look != faceLook || face.isNull()) {
        face = QPixmap((QSizeF(size()) * ratio).toSize());
        face.setDevicePixelRatio(ratio);
        face.fill(Qt::transparent);
        QPainter onFace(&face);
        paintFace(onFace);
        faceLook = look;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, face);
}

void CategoryCard::paintFace(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(Palette::alpha(Palette::ink, selected ? 0.16 : 0.04));
    painter.setPen(QPen(Palette::alpha(Palette::ink, selected ? 0.45 : 0.12), 1));
    painter.drawRoundedRect(frame, Metrics::cardRadius, Metrics::cardRadius);
    QPainterPath ring;
    ring.addRoundedRect(frame.adjusted(1, 1, -1, -1), Metrics::cardRadius - 1,
                        Metrics::cardRadius - 1);
    FocusRing::paint(painter, ring, this);

    const QRect inner = rect().adjusted(Metrics::tileSpacing, Metrics::tileSpacing,
                                        -Metrics::tileSpacing, -Metrics::tileSpacing);
    int y = inner.top();
    const QFont positionFont = categoryCardPositionFont();
    const int topRow = std::max(QFontMetrics(positionFont).height(), categoryCardSymbol);
    painter.setFont(positionFont);
    painter.setPen(Palette::muted);
    painter.drawText(QRect(inner.left(), y, inner.width(), topRow),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    const QPixmap arrow = SymbolIcon::pixmap(QStringLiteral("arrow.up.right"), Palette::muted,
                                             categoryCardSymbol, devicePixelRatioF());
    painter.drawPixmap(inner.right() + 1 - categoryCardSymbol,
                       y + (topRow - categoryCardSymbol) / 2, arrow);
    y += topRow + 10 + categoryCardGap + 10;

    QFont nameFont = Fonts::style(Fonts::TextStyle::Callout, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(Palette::ink);
    // At most two lines; what does not fit is cut at the second line's end.
    const QFontMetrics nameMetrics(nameFont);
    const QRect nameBox(inner.left(), y, inner.width(), categoryCardNameHeight);
    const QString shown = L(name);
    if (nameMetrics.boundingRect(nameBox, Qt::TextWordWrap, shown).height() <= nameBox.height())
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    else
        painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignTop,
                         nameMetrics.elidedText(shown, Qt::ElideRight, inner.width()));
    y += categoryCardNameHeight + 10;

    painter.setPen(QPen(Palette::alpha(Palette::ink, 0.18), 1));
    painter.drawLine(QPointF(inner.left(), y + 0.5), QPointF(inner.right() + 1, y + 0.5));
    y += 1 + 10;

    const QFont countFont = categoryCardCountFont();
    const QFontMetrics countMetrics(countFont);
    painter.setFont(countFont);
    painter.setPen(Palette::ink);
    const QString number = QString::number(athletes);
    const int baseline = y + countMetrics.ascent();
    painter.drawText(inner.left(), baseline, number);
    QFont unitFont = Fonts::style(Fonts::TextStyle::Caption2);
    painter.setFont(unitFont);
    painter.setPen(Palette::muted);
    painter.drawText(inner.left() + countMetrics.horizontalAdvance(number) + 6, baseline,
                     QFontMetrics(unitFont).elidedText(
                         countWord(), Qt::ElideRight,
                         inner.width() - countMetrics.horizontalAdvance(number) - 6));
}

CategoryCards::CategoryCards(const Workspace& workspace, int year, const QString& age,
                             QWidget* parent)
    : QWidget(parent), workspace(workspace), year(year), age(age) {
    setObjectName(QStringLiteral("CategoryCards"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::tileSpacing);

    auto* heading = new QHBoxLayout;
    eyebrow = new Eyebrow(QString(), this);
    heading->addWidget(eyebrow, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    // A plain text button, which shows the keyboard's focus like the kit's other links.
    all = new TextLink(QString(), this);
    all->setObjectName(QStringLiteral("categories-all"));
    connect(all, &QAbstractButton::clicked, this, &CategoryCards::allCategoriesChosen);
    heading->addWidget(all, 0, Qt::AlignVCenter);
    column->addLayout(heading);
    title = teamLabel(QString(), TextRole::cardTitle, this);
    column->addWidget(title);

    auto* grid = new DashboardFiltersGrid(categoryCardMinimum, categoryCardMaximum, 10, true);
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const QString& ageClass = categories.at(i);
        auto* card = new CategoryCard(int(i) + 1, ageClass, 0, false, this);
        card->setObjectName(QStringLiteral("category-card-") + QString::number(i + 1));
        connect(card, &QAbstractButton::clicked, this,
                [this, ageClass] { Q_EMIT ageClassChosen(ageClass); });
        grid->addWidget(card);
        shownCards.append(card);
    }
    column->addLayout(grid);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &CategoryCards::retranslate);
    retranslate();
    refresh();
}

void CategoryCards::setInputs(const Workspace& newer, int newYear, const QString& newAge) {
    workspace = newer;
    year = newYear;
    age = newAge;
    refresh();
}

QList<CategoryCard*> CategoryCards::cards() const {
    return shownCards;
}

// The cards stay: the one the keyboard is on keeps the focus when a class is chosen.
void CategoryCards::refresh() {
    for (auto* card : std::as_const(shownCards)) {
        const QString& ageClass = card->ageClass();
        card->setState(teamAthletes(workspace, year, ageClass, allCategories, QString()).size(),
                       age == ageClass);
    }
}

void CategoryCards::retranslate() {
    eyebrow->setSource(L("THE NEXT GENERATION"));
    all->setLabel(L("All categories"));
    title->setText(L("Team categories"));
}

} // namespace kestrin
