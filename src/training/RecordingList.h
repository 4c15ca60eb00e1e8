#pragma once

#include "client/Recording.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

namespace kestrin {

// The rows of a season's recordings, one glass panel each, 22 points apart. The list takes the
// height of all its rows at once but builds a row only when it comes near the part of the list
// that is in view, so that a long season does not make every row up front.
class RecordingList : public QWidget {
    Q_OBJECT
public:
    explicit RecordingList(QWidget* parent = nullptr);

    void setRecords(QList<Recording> records);
    const QList<Recording>& records() const { return shown; }
    // How many rows exist now.
    int builtRows() const;

Q_SIGNALS:
    // A row was pressed.
    void opened(const Recording& recording);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<Recording> shown;
    QList<QPointer<QWidget>> rows; // by position; null until built
    int rowHeight = 0;
    bool buildScheduled = false;
    QPointer<QAbstractScrollArea> scroller;

    void scheduleBuild();
    void buildVisible();
    QWidget* makeRow(int index);
    QRect rowRect(int index) const;
    void followScrolling();
};

} // namespace kestrin
