#pragma once

#include "client/Recording.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QScrollArea;

namespace kestrin {

namespace athlete {
class SessionHeader;
class SessionRowAccessible;
class SessionRows;
class SessionRowsAccessible;
} // namespace athlete

// The session table of an athlete's profile: a header ("Date", "Discipline", "Training time",
// "Finished laps") over one row per recording, each with a button that opens the session. It
// shows at most `visibleRows` rows and scrolls beyond them; only the rows in view are drawn, so
// a season of thousands of sessions costs what a screenful does.
//
// The rows are one control: Up, Down, Page Up, Page Down, Home and End move between them,
// Return, Enter and Space open the current one, and a click anywhere on a row opens that row.
// Assistive technologies see a list whose items carry the row's texts and press to open.
class SessionTable : public QWidget {
    Q_OBJECT
public:
    SessionTable(const QString& objectName, int visibleRows, QWidget* parent = nullptr);
    ~SessionTable() override;

    // Newer rows; the current row stays on the same session while it is listed.
    void setRecords(const QList<Recording>& records);
    const QList<Recording>& records() const { return shown; }

    int currentRow() const { return current; }
    void setCurrentRow(int row);

    // The control that takes the keyboard focus.
    QWidget* rowsWidget() const;
    QScrollArea* scrollArea() const { return scroller; }
    // A row's area and its button's area in the rows widget.
    QRect rowRect(int row) const;
    QRect openRect(int row) const;
    // How many rows are drawn now (those in view).
    int paintedRows() const;
    // The headings as the header draws them, each within its column.
    QStringList shownHeadings() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A row's button was pressed (click, key or assistive technology).
    void opened(const Recording& record);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class athlete::SessionHeader;
    friend class athlete::SessionRowAccessible;
    friend class athlete::SessionRows;
    friend class athlete::SessionRowsAccessible;

    struct Cells {
        QString day; // in the interface language
        QString duration;
        QString laps;
    };

    QList<Recording> shown;
    QList<Cells> cells;
    int visibleRows;
    int current = 0;
    QScrollArea* scroller;
    athlete::SessionRows* rows;
    QWidget* header;

    // Column widths and the row metrics, worked out from the fonts and the texts.
    int figureWidth = 0;
    int lapsWidth = 0;
    int rowHeight = 0;
    int headerHeight = 0;

    void measure();
    void place();
    int stride() const;
    // The left edges and widths of the five columns at `width`.
    QList<std::pair<int, int>> columns(int width) const;
    QStringList headings() const;
    void open(int row);
};

} // namespace kestrin
