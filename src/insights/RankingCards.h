#pragma once

#include "insights/model/PerformanceComparison.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPainter;
class QVBoxLayout;

namespace kestrin {

class NameButton;

// The comparison bar: a pale capsule track with the value's share of the maximum filled in.
struct RankingBar {
    // The filled width on a track of `track` points: the value's share of the maximum (a maximum
    // below 1 counts as 1), nothing for a value of 0 or less, at least 3 pt for any value above.
    static qreal fillWidth(qreal track, double value, double maximum);
    static void paint(QPainter& painter, const QRectF& track, double value, double maximum);
};

// One athlete's row of a card, drawn in one piece: a page holds many athletes and is replaced
// whole with every page that arrives, so a row is one widget rather than a dozen labels. The
// name is a real button when a selection is wanted. For accessibility the row is one element
// named after the athlete that reads out every text it shows.
class RankingRow : public QWidget {
    Q_OBJECT
public:
    struct Measure {
        QString label; // translated
        QString value;
        QString below; // an optional second value under the first
        bool operator==(const Measure&) const = default;
    };
    struct Content {
        QString athleteId;
        std::optional<QString> rank; // the rank label; none in the averages wording
        QString name;
        std::optional<Measure> leading;
        Measure trailing;
        std::optional<std::pair<double, double>> bar; // value and maximum
        QStringList lines;
        bool operator==(const Content&) const = default;
    };

    RankingRow(Content content, NameButton* nameButton, QWidget* parent = nullptr);

    const Content& content() const { return shown; }
    QString athleteId() const { return shown.athleteId; }
    // The same athlete's figures of a newer page.
    void setContent(Content content);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Content shown;
    NameButton* button;
    int rankAdvance = 0;
    int nameAdvance = 0;
    int bodyHeight = 0; // everything below the name line
    mutable int cachedWidth = -1;
    mutable int cachedHeight = 0;

    int rankWidth() const;
    QRect nameRect(int width) const;
};

// One accepted page of the comparison as two cards, training then racing, in the one- or
// two-column layout. Rows are filtered by name, in the service's order with the service's ranks;
// with a selection handler each name is a button that hands over the athlete's id.
class PerformanceRankingCards : public QWidget {
    Q_OBJECT
public:
    PerformanceRankingCards(PerformanceComparison result, QString query,
                            std::function<void(const QString&)> onSelect,
                            QWidget* parent = nullptr);

    // "averages" exactly; any other mode, or none, reads as a shared comparison.
    static bool averagesWording(const PerformanceComparison& result);
    // Whether a name passes the filter: the query trimmed; empty passes everything, else the name
    // must contain it, letter case and Unicode form aside.
    static bool nameMatches(const QString& name, const QString& query);
    // "A · #2", "#2", or "—" without a rank.
    static QString rankLabel(std::optional<qint64> rank, const std::optional<QString>& group);

    // Shows a newer page in the rows already there when it has the same athletes in the same
    // order and the same wording; false when the cards must be built anew.
    bool replace(const PerformanceComparison& next);

    QWidget* trainingCard() const { return training; }
    QWidget* racingCard() const { return racing; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    PerformanceComparison page;
    QString filter;
    std::function<void(const QString&)> select;
    bool averages;
    QWidget* training;
    QWidget* racing;

    // What sets the two cards apart: their names, title, caption and closing notes.
    struct RankingCardWords {
        QString objectName;
        QString symbol;
        QString title;
        QString caption;
        QStringList notes;
    };

    // A card: the title with its symbol, the caption, the group notice, a row per athlete shown
    // (made into `rows`) or the empty line, then the notes.
    QWidget* buildCard(const RankingCardWords& words, qint64 groups,
                       const QList<RankingRow::Content>& contents, QList<RankingRow*>& rows);
    QWidget* buildTraining();
    QWidget* buildRacing();
    QList<RankingRow*> trainingRows;
    QList<RankingRow*> racingRows;

    static double trainingMaximum(const PerformanceComparison& result);
    // The rows of a page that the name filter lets through, as their cards show them.
    QList<RankingRow::Content> trainingContents(const PerformanceComparison& result) const;
    QList<RankingRow::Content> racingContents(const PerformanceComparison& result) const;
    RankingRow::Content trainingContent(const PerformanceComparison::TrainingRow& row,
                                        double maximum, qint64 groups) const;
    RankingRow::Content racingContent(const PerformanceComparison::RacingRow& row,
                                      qint64 groups) const;
    NameButton* nameButton(const QString& name, const QString& id);
};

} // namespace kestrin
