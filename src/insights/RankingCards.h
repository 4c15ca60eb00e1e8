#pragma once

#include "insights/model/PerformanceComparison.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace kestrin {

// A comparison bar: a pale capsule track with the value's share of the maximum filled in.
class RankingBar : public QWidget {
    Q_OBJECT
public:
    RankingBar(double value, double maximum, QWidget* parent = nullptr);

    // The filled width on a track of `track` points: the value's share of the maximum (a maximum
    // below 1 counts as 1), nothing for a value of 0 or less, at least 3 pt for any value above.
    static qreal fillWidth(qreal track, double value, double maximum);

    double value() const { return shownValue; }
    double maximum() const { return shownMaximum; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double shownValue;
    double shownMaximum;
};

// An athlete's name as a plain button: wrapped text at the leading edge, no button look.
class RankingNameButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RankingNameButton(const QString& name, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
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
    // must contain it, case ignored.
    static bool nameMatches(const QString& name, const QString& query);
    // "A · #2", "#2", or "—" without a rank.
    static QString rankLabel(std::optional<qint64> rank, const std::optional<QString>& group);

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

    QWidget* buildTraining();
    QWidget* buildRacing();
    QWidget* trainingRow(const PerformanceComparison::TrainingRow& row, double maximum,
                         qint64 groups);
    QWidget* racingRow(const PerformanceComparison::RacingRow& row, qint64 groups);
    QWidget* athleteLine(const QString& name, const QString& id, std::optional<qint64> rank,
                         const std::optional<QString>& group);
};

} // namespace kestrin
