#include "training/PlanRow.h"

#include "client/DateFormats.h"
#include "design/Decorative.h"
#include "design/Fonts.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The calendar symbol on its faint rounded tile.
class CalendarTile : public QWidget {
public:
    explicit CalendarTile(QWidget* parent) : QWidget(parent) {
        setFixedSize(side() + 2 * Metrics::controlSpacing, side() + 2 * Metrics::controlSpacing);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath tile;
        tile.addRoundedRect(QRectF(rect()), Metrics::tileRadius, Metrics::tileRadius);
        painter.fillPath(tile, Palette::alpha(Palette::ink, 0.06));
        painter.drawPixmap(QRect(Metrics::controlSpacing, Metrics::controlSpacing, side(), side()),
                           SymbolIcon::pixmap(QStringLiteral("calendar"), Palette::purple, side(),
                                              devicePixelRatioF()));
    }

private:
    static int side() { return int(Fonts::sizeOf(Fonts::TextStyle::Body)) + 2; }
};

} // namespace

PlanRow::PlanRow(const Plan& shown, QWidget* parent) : QWidget(parent), plan(shown) {
    setObjectName(QStringLiteral("plan-row"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Metrics::cardRowSpacing);

    auto* tile = new CalendarTile(this);
    hideFromAccessibility(tile);
    layout->addWidget(tile, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(Metrics::labelSpacing);
    name = styled(new LText(plan.name, this), TextRole::strong);
    name->setObjectName(QStringLiteral("plan-row-name"));
    details = styled(new QLabel(this), TextRole::detail);
    // The day and the clock are written in the interface language: they follow it, and read the
    // session this row shows now.
    followLanguage(details, [this] { showDetails(); });
    details->setObjectName(QStringLiteral("plan-row-details"));
    texts->addWidget(name);
    texts->addWidget(details);
    layout->addLayout(texts, 1);

    discipline = styled(new LText(plan.discipline, this), TextRole::accent);
    discipline->setObjectName(QStringLiteral("plan-row-discipline"));
    layout->addWidget(discipline, 0, Qt::AlignVCenter);
}

void PlanRow::setPlan(const Plan& newer) {
    if (newer == plan)
        return;
    plan = newer;
    if (name->value() != plan.name)
        name->setValue(plan.name);
    if (discipline->value() != plan.discipline)
        discipline->setValue(plan.discipline);
    showDetails();
}

void PlanRow::showDetails() {
    const QLocale locale = interfaceLocale();
    const QString text = shownDay(plan.date, locale) + QStringLiteral(" · ") +
                         shownTime(plan.time, plan.date, planZone(plan), locale) +
                         QStringLiteral(" · ") + plan.venue;
    if (details->text() == text)
        return;
    details->setText(text);
    details->setAccessibleName(text);
}

} // namespace kestrin
