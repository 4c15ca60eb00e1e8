#include "athlete/SessionTable.h"

#include "client/DateFormats.h"
#include "client/FinishedLaps.h"
#include "client/Formats.h"
#include "design/FocusRing.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/ScrollContent.h"
#include "design/Sheet.h"
#include "design/SlimScrollBar.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrin {

namespace athlete {

namespace {

constexpr int sessionSymbolSide = 14;
constexpr int sessionButtonSide = sessionSymbolSide + 2 * Metrics::lineSpacing;

int sessionHairline() {
    return int(Metrics::hairline);
}

} // namespace

// The rows' days in one language: a season's sessions share their days, and each is written once.
class SessionDays {
public:
    explicit SessionDays(QLocale language) : language(std::move(language)) {}
    QString of(const QString& dayKey) {
        auto found = written.constFind(dayKey);
        if (found == written.cend())
            found = written.insert(dayKey, shownDay(dayKey, language));
        return *found;
    }

private:
    QLocale language;
    QHash<QString, QString> written;
};

// The headings above the rows, in the columns of the rows.
class SessionHeader : public QWidget {
public:
    explicit SessionHeader(SessionTable* table) : QWidget(table), table(table) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(TextRoles::font(TextRole::caption));
        painter.setPen(TextRoles::colour(TextRole::caption));
        const auto columns = table->columns(table->rowsWidget()->width());
        const QStringList headings = table->shownHeadings();
        for (int c = 0; c < headings.size(); ++c) {
            const QRect cell(columns.at(c).first, 0, columns.at(c).second, height());
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, headings.at(c));
        }
    }

private:
    SessionTable* table;
};

// The rows: as high as all of them, drawing only what is exposed.
class SessionRows : public QWidget {
public:
    SessionRows(SessionTable* table, QWidget* parent) : QWidget(parent), table(table) {
        setObjectName(table->objectName() + QStringLiteral("-rows"));
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAutoFillBackground(false);
    }
    ~SessionRows() override {
        for (const QAccessible::Id id : std::as_const(rowIds))
            QAccessible::deleteAccessibleInterface(id);
    }

    int painted = 0;

    // The interface of one row for assistive technologies, made when first asked for.
    QAccessibleInterface* rowInterface(int row) const;
    // The rows changed: the items handed out so far say they are gone, and are deleted once
    // control is back in the event loop (one of them may be pressing now).
    void forgetRowInterfaces() {
        ++generation;
        if (rowIds.isEmpty())
            return;
        const QList<QAccessible::Id> ids = rowIds.values();
        rowIds.clear();
        QMetaObject::invokeMethod(
            qApp,
            [ids] {
                for (const QAccessible::Id id : ids)
                    QAccessible::deleteAccessibleInterface(id);
            },
            Qt::QueuedConnection);
    }
    quint64 generation = 0;
    void announceCurrent() {
        if (!QAccessible::isActive() || !hasFocus() || table->shown.isEmpty())
            return;
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(table->current);
        QAccessible::updateAccessibility(&event);
    }
    int rowAt(const QPoint& at) const {
        const int stride = table->stride();
        if (stride <= 0 || at.y() < 0)
            return -1;
        const int row = at.y() / stride;
        return row < table->shown.size() ? row : -1;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int stride = table->stride();
        const int count = int(table->shown.size());
        painted = 0;
        if (stride <= 0 || count == 0)
            return;
        const QRect exposed = event->rect();
        const int first = std::max(0, exposed.top() / stride);
        const int last = std::min(count - 1, exposed.bottom() / stride);
        const auto columns = table->columns(width());
        const QFont detail = TextRoles::font(TextRole::detail);
        const QFont figure = TextRoles::font(TextRole::figure);
        const QFontMetrics detailMetrics(detail);
        const QFontMetrics figureMetrics(figure);
        const QPixmap arrow = SymbolIcon::pixmap(QStringLiteral("arrow.up.right"), Palette::ink,
                                                 sessionSymbolSide, devicePixelRatioF());
        const bool ring = FocusRing::shows(this);
        for (int row = first; row <= last; ++row) {
            const Recording& record = table->shown.at(row);
            const auto& cells = table->cells.at(row);
            const int top = row * stride;
            painter.fillRect(QRect(0, top + Metrics::tileSpacing, width(), sessionHairline()),
                             Palette::alpha(Palette::ink, 0.14));
            const QRect line = table->rowRect(row);
            const auto cell = [&](int column) {
                return QRect(columns.at(column).first, line.top(), columns.at(column).second,
                             line.height());
            };
            painter.setFont(detail);
            painter.setPen(TextRoles::colour(TextRole::detail));
            painter.drawText(cell(0), Qt::AlignLeft | Qt::AlignVCenter,
                             detailMetrics.elidedText(cells.day, Qt::ElideRight, cell(0).width()));
            painter.drawText(
                cell(1), Qt::AlignLeft | Qt::AlignVCenter,
                detailMetrics.elidedText(L(record.discipline), Qt::ElideRight, cell(1).width()));
            painter.setFont(figure);
            painter.setPen(TextRoles::colour(TextRole::figure));
            painter.drawText(cell(2), Qt::AlignLeft | Qt::AlignVCenter, cells.duration);
            painter.drawText(cell(3), Qt::AlignLeft | Qt::AlignVCenter, cells.laps);
            const QRect button = table->openRect(row);
            painter.drawPixmap(QRect(button.left() + Metrics::lineSpacing,
                                     button.top() + Metrics::lineSpacing, sessionSymbolSide,
                                     sessionSymbolSide),
                               arrow);
            if (ring && row == table->current) {
                QPainterPath shape;
                shape.addRoundedRect(QRectF(button).adjusted(1, 1, -1, -1), Metrics::ringRadius,
                                     Metrics::ringRadius);
                FocusRing::paint(painter, shape, this);
            }
            ++painted;
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int count = int(table->shown.size());
        const int page = std::max(1, table->visibleRows - 1);
        int row = table->current;
        switch (event->key()) {
        case Qt::Key_Up:
            --row;
            break;
        case Qt::Key_Down:
            ++row;
            break;
        case Qt::Key_PageUp:
            row -= page;
            break;
        case Qt::Key_PageDown:
            row += page;
            break;
        case Qt::Key_Home:
            row = 0;
            break;
        case Qt::Key_End:
            row = count - 1;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (count > 0 && !event->isAutoRepeat())
                table->open(table->current);
            event->accept();
            return;
        default:
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        if (count > 0)
            table->setCurrentRow(std::clamp(row, 0, count - 1));
    }

    void mousePressEvent(QMouseEvent* event) override {
        const int row = rowAt(event->position().toPoint());
        if (row >= 0 && event->button() == Qt::LeftButton) {
            pressed = row;
            table->setCurrentRow(row);
        }
        QWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // A click anywhere on a row opens it, not only on its arrow.
        const int row = rowAt(event->position().toPoint());
        const bool onPressedRow = row >= 0 && row == pressed;
        pressed = -1;
        if (onPressedRow && event->button() == Qt::LeftButton)
            table->open(row);
        QWidget::mouseReleaseEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        setCursor(rowAt(event->position().toPoint()) >= 0 ? Qt::PointingHandCursor
                                                          : Qt::ArrowCursor);
        QWidget::mouseMoveEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        updateRow(table->current);
        announceCurrent();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        updateRow(table->current);
    }

public:
    void updateRow(int row) {
        if (row >= 0 && row < table->shown.size())
            update(0, row * table->stride(), width(), table->stride());
    }

private:
    friend class SessionRowsAccessible;
    friend class SessionRowAccessible;
    SessionTable* table;
    int pressed = -1;
    mutable QHash<int, QAccessible::Id> rowIds;
};

// One row for assistive technologies: named by what its button does, described by its texts;
// a press opens it.
class SessionRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SessionRowAccessible(SessionRows* rows, int row)
        : rows(rows), row(row), generation(rows->generation) {}

    bool isValid() const override {
        return rows && rows->generation == generation && row < rows->table->shown.size();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return rows ? rows->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return rows ? QAccessible::queryAccessibleInterface(rows.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        const Recording& record = rows->table->shown.at(row);
        const auto& cells = rows->table->cells.at(row);
        switch (kind) {
        case QAccessible::Name:
            return L("All session details") + QStringLiteral(" · ") + cells.day;
        case QAccessible::Description: {
            return QStringList{
                cells.day, L(record.discipline), cells.duration,
                cells.laps + u' ' +
                    countNoun(finishedLaps(record), LKey("Finished lap"), LKey("Finished laps"))}
                .join(QStringLiteral(" · "));
        }
        default:
            return {};
        }
    }

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect area = rows->table->rowRect(row);
        return QRect(rows->mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::State state() const override {
        QAccessible::State result;
        if (!isValid()) {
            result.invalid = true;
            return result;
        }
        result.focusable = true;
        result.focused = rows->hasFocus() && rows->table->current == row;
        const QRect shown = rows->visibleRegion().boundingRect();
        result.offscreen = !shown.intersects(rows->table->rowRect(row));
        return result;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (!isValid() || !rows->isEnabled() || Sheet::blocks(rows))
            return;
        if (action == pressAction()) {
            rows->table->open(row);
        } else if (action == setFocusAction()) {
            rows->table->setCurrentRow(row);
            rows->setFocus(Qt::OtherFocusReason);
        }
    }

private:
    QPointer<SessionRows> rows;
    int row;
    quint64 generation;
};

// The rows as a list of items.
class SessionRowsAccessible : public QAccessibleWidget {
public:
    explicit SessionRowsAccessible(SessionRows* rows)
        : QAccessibleWidget(rows, QAccessible::List) {}

    int childCount() const override { return int(rows()->table->shown.size()); }
    QAccessibleInterface* child(int index) const override { return rows()->rowInterface(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = rows()->rowIds.cbegin(); it != rows()->rowIds.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = rows()->mapFromGlobal(QPoint(x, y));
        const int row = rows()->rowAt(at);
        return row >= 0 ? rows()->rowInterface(row) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (!rows()->hasFocus() || rows()->table->shown.isEmpty())
            return nullptr;
        return rows()->rowInterface(rows()->table->current);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return rows()->table->accessibleName();
        return QAccessibleWidget::text(kind);
    }

private:
    SessionRows* rows() const { return static_cast<SessionRows*>(widget()); }
};

QAccessibleInterface* SessionRows::rowInterface(int row) const {
    if (row < 0 || row >= table->shown.size())
        return nullptr;
    if (const auto found = rowIds.constFind(row); found != rowIds.cend())
        return QAccessible::accessibleInterface(*found);
    auto* made = new SessionRowAccessible(const_cast<SessionRows*>(this), row);
    rowIds.insert(row, QAccessible::registerAccessibleInterface(made));
    return made;
}

namespace {

QAccessibleInterface* sessionRowsFactory(const QString&, QObject* object) {
    if (auto* rows = dynamic_cast<SessionRows*>(object))
        return new SessionRowsAccessible(rows);
    return nullptr;
}

} // namespace

} // namespace athlete

SessionTable::SessionTable(const QString& objectName, int visibleRows, QWidget* parent)
    : QWidget(parent), visibleRows(std::max(1, visibleRows)), scroller(new QScrollArea(this)) {
    static const bool accessible = [] {
        QAccessible::installFactory(athlete::sessionRowsFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(objectName);
    header = new athlete::SessionHeader(this);
    rows = new athlete::SessionRows(this, nullptr);
    scroller->setObjectName(objectName + QStringLiteral("-scroll"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setWidgetResizable(true);
    setScrollContent(scroller, rows); // the panel shows through
    slimScrollBar(scroller, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(scroller);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this, [this] {
        athlete::SessionDays days(interfaceLocale());
        for (qsizetype i = 0; i < cells.size(); ++i)
            cells[i].day = days.of(shown.at(i).date);
        measure();
        place();
    });
    measure();
    place();
}

SessionTable::~SessionTable() = default;

QWidget* SessionTable::rowsWidget() const {
    return rows;
}

int SessionTable::paintedRows() const {
    return rows->painted;
}

void SessionTable::setRecords(const QList<Recording>& records) {
    const QList<Recording> before = std::exchange(shown, records);
    cells.clear();
    cells.reserve(shown.size());
    athlete::SessionDays days(interfaceLocale());
    for (const auto& record : std::as_const(shown))
        cells.append({days.of(record.date), duration(record.minutes),
                      QString::number(finishedLaps(record))});
    // The keyboard's row stays on its session; when that left, it goes by the kit's rule for the
    // keyboard's place: to the next session still listed, else to the one before.
    QHash<QString, int> listed;
    listed.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i)
        listed.insert(shown.at(i).id, int(i));
    int kept = -1;
    for (qsizetype i = current; i >= 0 && i < before.size() && kept < 0; ++i)
        kept = listed.value(before.at(i).id, -1);
    for (qsizetype i = current - 1; i >= 0 && i < before.size() && kept < 0; --i)
        kept = listed.value(before.at(i).id, -1);
    current = std::max(kept, 0);
    rows->forgetRowInterfaces();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(rows, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
    measure();
    place();
    rows->update();
}

void SessionTable::setCurrentRow(int row) {
    if (row < 0 || row >= shown.size())
        return;
    if (row != current) {
        const int before = current;
        current = row;
        rows->updateRow(before);
        rows->updateRow(current);
        rows->announceCurrent();
    }
    // The whole row in view, its divider and spacing included.
    QScrollBar* bar = scroller->verticalScrollBar();
    const int top = current * stride();
    const int bottom = top + stride();
    const int shown = scroller->viewport()->height();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + shown)
        bar->setValue(bottom - shown);
}

QStringList SessionTable::shownHeadings() const {
    // Cut to their columns only where the table is too narrow for the figures' columns.
    const auto widths = columns(rows->width());
    const QFontMetrics metrics(TextRoles::font(TextRole::caption));
    QStringList shown;
    const QStringList titles = headings();
    for (qsizetype c = 0; c < titles.size(); ++c)
        shown.append(metrics.elidedText(titles.at(c), Qt::ElideRight, widths.at(c).second));
    return shown;
}

QStringList SessionTable::headings() const {
    return {L("Date"), L("Discipline"), L("Training time"), L("Finished laps")};
}

int SessionTable::stride() const {
    return 2 * Metrics::tileSpacing + athlete::sessionHairline() + rowHeight;
}

QRect SessionTable::rowRect(int row) const {
    const int top = row * stride() + 2 * Metrics::tileSpacing + athlete::sessionHairline();
    return {0, top, rows->width(), rowHeight};
}

QRect SessionTable::openRect(int row) const {
    const QRect line = rowRect(row);
    const auto column = columns(rows->width()).at(4);
    return {column.first, line.top() + (line.height() - athlete::sessionButtonSide) / 2,
            athlete::sessionButtonSide, athlete::sessionButtonSide};
}

QList<std::pair<int, int>> SessionTable::columns(int width) const {
    // Date and discipline share what the figures and the button leave.
    const int fixed =
        figureWidth + lapsWidth + athlete::sessionButtonSide + 4 * Metrics::formSpacing;
    const int flexible = std::max(0, width - fixed);
    const int first = flexible / 2;
    const int second = flexible - first;
    QList<std::pair<int, int>> result;
    int x = 0;
    for (const int each : {first, second, figureWidth, lapsWidth, athlete::sessionButtonSide}) {
        result.append({x, each});
        x += each + Metrics::formSpacing;
    }
    return result;
}

void SessionTable::measure() {
    const QFontMetrics detail(TextRoles::font(TextRole::detail));
    const QFontMetricsF captionF(TextRoles::font(TextRole::caption));
    const QFontMetricsF figureF(TextRoles::font(TextRole::figure));
    // Whole pixels up: a column as wide as its text's rounded width can be a fraction too narrow,
    // and its heading is then cut ("Beendete Läu…").
    const auto fit = [](const QFontMetricsF& metrics, const QString& text) {
        return int(std::ceil(metrics.horizontalAdvance(text)));
    };
    const QStringList titles = headings();
    figureWidth = fit(captionF, titles.at(2));
    lapsWidth = fit(captionF, titles.at(3));
    // A season's durations and lap counts repeat: each distinct text is measured once, so that a
    // fill costs its rows' lookups, not as many text layouts.
    QSet<QString> durations;
    QSet<QString> laps;
    for (const auto& each : std::as_const(cells)) {
        durations.insert(each.duration);
        laps.insert(each.laps);
    }
    for (const QString& text : std::as_const(durations))
        figureWidth = std::max(figureWidth, fit(figureF, text));
    for (const QString& text : std::as_const(laps))
        lapsWidth = std::max(lapsWidth, fit(figureF, text));
    // As high as a plain button with a title in the row's font, as the rows always were.
    const int button =
        std::max(detail.height(), athlete::sessionSymbolSide) + 2 * Metrics::lineSpacing;
    rowHeight = std::max(
        {detail.height(), QFontMetrics(TextRoles::font(TextRole::figure)).height(), button});
    headerHeight = QFontMetrics(TextRoles::font(TextRole::caption)).height();
    header->setAccessibleName(titles.join(QStringLiteral(" · ")));
}

void SessionTable::place() {
    header->setFixedHeight(headerHeight);
    const int count = int(shown.size());
    rows->setFixedHeight(count * stride());
    const int inView = std::min(count, visibleRows);
    scroller->setFixedHeight(inView * stride());
    setFixedHeight(headerHeight + inView * stride());
    header->update();
    rows->update();
    updateGeometry();
}

QSize SessionTable::sizeHint() const {
    const auto fixed = columns(0);
    const int width = fixed.last().first + fixed.last().second;
    return {width + 200, headerHeight + std::min(int(shown.size()), visibleRows) * stride()};
}

QSize SessionTable::minimumSizeHint() const {
    return {columns(0).last().first + athlete::sessionButtonSide, sizeHint().height()};
}

void SessionTable::open(int row) {
    if (row < 0 || row >= shown.size() || !isEnabled())
        return;
    setCurrentRow(row);
    // A copy: the owner may hand newer rows in from the signal.
    const Recording record = shown.at(row);
    Q_EMIT opened(record);
}

void SessionTable::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        measure();
        place();
    }
}

void SessionTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    header->update();
}

} // namespace kestrin
