#include "team/DashboardMetrics.h"

#include "client/Formats.h"
#include "design/FocusKeeping.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"
#include "team/TeamLabel.h"
#include "team/model/TeamRules.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace kestrin {

namespace {

constexpr qreal dashboardMetricValueSize = 30;
constexpr qreal dashboardMetricSmallest = 0.65;
constexpr int dashboardMetricSymbolSize = 18;

} // namespace

DashboardTotals dashboardTotals(const Workspace& workspace, int year,
                                const QList<Profile>& members) {
    DashboardTotals totals;
    totals.athletes = members.size();
    for (const auto& member : members) {
        forTeamRecords(workspace, member, year, [&totals](const Recording& recording) {
            ++totals.sessions;
            totals.minutes += recording.minutes;
            for (const auto& lap : recording.laps) {
                if (lap.status == QStringLiteral("Finished") && lap.time &&
                    std::isfinite(*lap.time) && *lap.time > 0)
                    ++totals.runs;
            }
        });
    }
    return totals;
}

// The large figure: one line, shrunk down to 65 % of its size before the end is cut.
class DashboardMetric::Value : public QWidget {
public:
    Value(const QString& text, QWidget* parent) : QWidget(parent), text(text) {
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumHeight(QFontMetrics(font(1.0)).height());
    }
    QString text;

    static QFont font(qreal share) {
        QFont face = Fonts::system(dashboardMetricValueSize * share, QFont::DemiBold);
        return face;
    }
    QSize sizeHint() const override {
        return QFontMetrics(font(1.0)).size(Qt::TextSingleLine, text);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        qreal share = 1.0;
        while (share > dashboardMetricSmallest &&
               QFontMetricsF(font(share)).horizontalAdvance(text) > width())
            share = std::max(dashboardMetricSmallest, share - 0.05);
        const QFont face = font(share);
        painter.setFont(face);
        painter.setPen(Palette::ink);
        const QString shown = QFontMetrics(face).elidedText(text, Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
};

DashboardMetric::DashboardMetric(const QString& title, const QString& symbol, const QString& value,
                                 const QString& detail, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::controlSpacing);
    auto* top = new QHBoxLayout;
    heading = teamLabel(title, TextRole::notice, this);
    heading->setObjectName(QStringLiteral("metric-title"));
    top->addWidget(heading, 1);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        SymbolIcon::pixmap(symbol, Palette::muted, dashboardMetricSymbolSize, devicePixelRatioF()));
    icon->setAccessibleName(QString());
    top->addWidget(icon, 0, Qt::AlignVCenter);
    column->addLayout(top);
    figure = new Value(value, this);
    figure->setObjectName(QStringLiteral("metric-value"));
    column->addWidget(figure);
    note = teamLabel(detail, TextRole::caption, this);
    note->setObjectName(QStringLiteral("metric-detail"));
    column->addWidget(note);
    column->addStretch(1);
}

QString DashboardMetric::value() const {
    return figure->text;
}

void DashboardMetric::setTexts(const QString& title, const QString& value, const QString& detail) {
    for (const auto& [label, text] : {std::pair{heading, title}, std::pair{note, detail}}) {
        if (label->text() != text) {
            label->setText(text);
            label->setAccessibleName(text);
        }
    }
    if (figure->text != value) {
        figure->text = value;
        figure->setAccessibleName(value);
        figure->updateGeometry();
        figure->update();
    }
}

DashboardMetrics::DashboardMetrics(int columns, const Workspace& workspace, int year,
                                   const QList<Profile>& members, const QString& age,
                                   const QString& category, QWidget* parent)
    : QWidget(parent), columns(std::max(1, columns)), workspace(workspace), year(year),
      members(members), age(age), category(category) {
    setObjectName(QStringLiteral("DashboardMetrics"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &DashboardMetrics::follow);
    follow();
}

void DashboardMetrics::setInputs(const Workspace& newer, int newYear,
                                 const QList<Profile>& newMembers, const QString& newAge,
                                 const QString& newCategory) {
    if (!newer.recordings.isSharedWith(workspace.recordings) || newYear != year ||
        newMembers != members)
        totals.reset();
    workspace = newer;
    year = newYear;
    members = newMembers;
    age = newAge;
    category = newCategory;
    follow();
}

QStringList DashboardMetrics::view() const {
    if (!totals)
        totals = dashboardTotals(workspace, year, members);
    return {L("Athletes in view"),
            QString::number(totals->athletes),
            L(age) + QStringLiteral(" · ") + L(category),
            L("Completed sessions"),
            QString::number(totals->sessions),
            L("Athlete-session total"),
            L("Training volume"),
            duration(totals->minutes),
            L("Team athletes · full sessions including recovery"),
            L("Completed runs"),
            QString::number(totals->runs),
            L("Team athletes · finished timed runs only")};
}

// The tiles stay; only their texts change (the four are always the same tiles).
void DashboardMetrics::follow() {
    QStringList wanted = view();
    if (body && wanted == shown)
        return;
    shown = std::move(wanted);
    if (!body) {
        body = replaceContent(this, body, [this] { return build(); });
        return;
    }
    const QList<DashboardMetric*> tiles = body->findChildren<DashboardMetric*>();
    for (qsizetype i = 0; i < tiles.size(); ++i)
        tiles[i]->setTexts(shown.at(3 * i), shown.at(3 * i + 1), shown.at(3 * i + 2));
}

QWidget* DashboardMetrics::build() {
    auto* made = new QWidget(this);
    layout()->addWidget(made);
    auto* grid = new QGridLayout(made);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(Metrics::tileSpacing);
    for (int column = 0; column < columns; ++column)
        grid->setColumnStretch(column, 1);

    const QStringList symbols{QStringLiteral("person.2"), QStringLiteral("checkmark"),
                              QStringLiteral("clock"), QStringLiteral("flag")};
    QList<DashboardMetric*> tiles;
    for (qsizetype i = 0; i < symbols.size(); ++i)
        tiles.append(new DashboardMetric(shown.at(3 * i), symbols.at(i), shown.at(3 * i + 1),
                                         shown.at(3 * i + 2), made));
    const QStringList names{QStringLiteral("metric-athletes"), QStringLiteral("metric-sessions"),
                            QStringLiteral("metric-volume"), QStringLiteral("metric-runs")};
    for (int i = 0; i < tiles.size(); ++i) {
        tiles[i]->setObjectName(names[i]);
        grid->addWidget(tiles[i], i / columns, i % columns, Qt::AlignTop);
    }
    // Given more height than the tiles need (beside a taller header), the rows stay together.
    grid->setRowStretch(int((tiles.size() + columns - 1) / columns), 1);
    return made;
}

} // namespace kestrin
