/*
 * Builds the workspace menu, a column of section rows, a divider, then Refresh and Log out
 * buttons, and keeps it in step with the store and the interface language. sync is the single
 * update path: it runs at construction and on each workspace, selection or language change,
 * rebuilds the rows only when the visible sections differ from those shown, then sets each row's
 * translated title and selected state and relabels the buttons. A row's click becomes
 * sectionChosen with the section's untranslated title; the buttons emit refreshChosen and
 * logoutChosen. Tab order is set again after each rebuild and on every show, and updateButtons
 * marks the buttons busy while the store works.
 */
#include "shell/WorkspaceMenu.h"

#include "design/ArrowKeys.h"
#include "design/Divider.h"
#include "design/FocusKeeping.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/LiquidButton.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextButton.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrin {

namespace {
// Width kept for the icon, wider than the 16-pixel icon so it sits centred; sizeHint and
// paintEvent both use it and must agree.
constexpr int iconColumn = 20;
constexpr int rowChevronSize = 11;
} // namespace

// One section of the menu: icon, title and a chevron; tinted and bold while it is selected.
class WorkspaceMenuRow : public TextButton {
public:
    // The object name is the untranslated section title, which stays fixed while the shown text
    // follows the language.
    WorkspaceMenuRow(const WorkspaceSection& section, QWidget* parent)
        : TextButton(parent), section(section) {
        setObjectName(section.title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Hover makes Qt repaint on enter and leave, so the underMouse tint in paintEvent follows
        // the pointer.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // A copy taken at construction; the menu compares these and emits the section's title when the
    // row is clicked.
    const WorkspaceSection section;

    bool isSelected() const { return selected; }
    // Returns early when nothing changed, so sync, which runs on every store signal, costs rows
    // that stay the same no relayout or repaint.
    void setState(const QString& shownTitle, bool isSelected) {
        if (shownTitle == text() && isSelected == selected)
            return;
        selected = isSelected;
        setText(shownTitle);
        setAccessibleName(shownTitle);
        // Selection switches the title to DemiBold, which changes the width in sizeHint, hence
        // updateGeometry before the repaint.
        updateGeometry();
        update();
    }

    // With tileSpacing 8, controlSpacing 10 and a 60-pixel title, the width is 16 + 20 + 10 + 60 +
    // 10 + 11 = 127, the height the taller of text and icon plus 16.
    QSize sizeHint() const override {
        const QFontMetrics metrics(titleFont());
        const int content = qMax(metrics.height(), iconSide());
        const int width = 2 * Metrics::tileSpacing + iconColumn + Metrics::controlSpacing +
                          metrics.horizontalAdvance(text()) + Metrics::controlSpacing +
                          rowChevronSize;
        return {width, content + 2 * Metrics::tileSpacing};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect());
        QPainterPath shape;
        shape.addRoundedRect(area, Metrics::largeRadius, Metrics::largeRadius);
        // The selection tint (0.09) outranks hover or press (0.05): a selected row never shows the
        // lighter tint.
        if (selected)
            painter.fillPath(shape, Palette::alpha(Palette::ink, 0.09));
        else if (underMouse() || isDown())
            painter.fillPath(shape, Palette::alpha(Palette::ink, 0.05));
        FocusRing::paint(painter, shape, this);
        const QColor colour = selected ? Palette::purple : Palette::ink;
        const QRect inner = rect().adjusted(Metrics::tileSpacing, Metrics::tileSpacing,
                                            -Metrics::tileSpacing, -Metrics::tileSpacing);
        const int side = iconSide();
        const QPixmap icon = SymbolIcon::pixmap(section.icon, colour, side, devicePixelRatioF());
        // The 16-pixel icon starts (20 − 16) / 2 = 2 pixels into its column; the +1 moves it one
        // pixel down from the vertical centre.
        painter.drawPixmap(QRect(inner.left() + (iconColumn - side) / 2,
                                 inner.center().y() - side / 2 + 1, side, side),
                           icon);
        const QPixmap chevron = SymbolIcon::pixmap(QStringLiteral("chevron.right"), colour,
                                                   rowChevronSize, devicePixelRatioF());
        // inner.right() is the last pixel inside, so the +1 sets the chevron flush against the
        // inner right edge.
        painter.drawPixmap(QRect(inner.right() - rowChevronSize + 1,
                                 inner.center().y() - rowChevronSize / 2 + 1, rowChevronSize,
                                 rowChevronSize),
                           chevron);
        painter.setFont(titleFont());
        painter.setPen(colour);
        // The title spans from the icon column to the chevron with controlSpacing on either side,
        // and is elided with an ellipsis when it is wider.
        const QRect title(inner.left() + iconColumn + Metrics::controlSpacing, inner.top(),
                          inner.width() - iconColumn - 2 * Metrics::controlSpacing - rowChevronSize,
                          inner.height());
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, title.width()));
    }

private:
    QFont titleFont() const {
        // Selection changes only the weight, not the size.
        return Fonts::system(15, selected ? QFont::DemiBold : QFont::Normal);
    }
    static int iconSide() { return 16; }

    bool selected = false;
};

// Both buttons start with empty labels; the sync at the end of the constructor gives them their
// translated ones.
WorkspaceMenu::WorkspaceMenu(AppStore* store, QWidget* parent)
    : QWidget(parent), store(store), rowsHost(new QWidget(this)),
      rowsColumn(new QVBoxLayout(rowsHost)), refreshButton(new LiquidButton(QString(), this)),
      logoutButton(new LiquidButton(QString(), this)) {
    setObjectName(QStringLiteral("workspace-menu"));
    // Up and Down go from row to row, as in a list.
    arrowsMoveWithin(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Metrics::controlSpacing, Metrics::controlSpacing,
                               Metrics::controlSpacing, Metrics::controlSpacing);
    column->setSpacing(Metrics::lineSpacing);
    rowsHost->setObjectName(QStringLiteral("workspace-menu-rows"));
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(Metrics::lineSpacing);
    column->addWidget(rowsHost);

    auto* divider = new Divider(this);
    auto* dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(Metrics::controlSpacing, 0, Metrics::controlSpacing, 0);
    dividerRow->addWidget(divider);
    column->addLayout(dividerRow);

    refreshButton->setObjectName(QStringLiteral("menu-refresh"));
    refreshButton->setSymbol(QStringLiteral("arrow.clockwise"));
    logoutButton->setObjectName(QStringLiteral("menu-logout"));
    // Each button gets its own padded row with a trailing stretch, so it keeps its natural width
    // at the left instead of spanning the menu.
    for (auto* button : {refreshButton, logoutButton}) {
        auto* padded = new QHBoxLayout;
        padded->setContentsMargins(Metrics::controlSpacing, Metrics::controlSpacing,
                                   Metrics::controlSpacing, Metrics::controlSpacing);
        padded->addWidget(button);
        padded->addStretch();
        column->addLayout(padded);
    }
    // The stretch keeps rows and buttons at the top when the menu is taller than its content.
    column->addStretch();

    connect(refreshButton, &QAbstractButton::clicked, this, &WorkspaceMenu::refreshChosen);
    connect(logoutButton, &QAbstractButton::clicked, this, &WorkspaceMenu::logoutChosen);

    // Without a store nothing is connected and sync returns at once, so the menu holds no rows and
    // the buttons keep empty labels.
    if (store) {
        connect(store, &AppStore::workspaceChanged, this, &WorkspaceMenu::sync);
        connect(store, &AppStore::selectionChanged, this, &WorkspaceMenu::sync);
        connect(store, &AppStore::busyChanged, this, &WorkspaceMenu::updateButtons);
        connect(store, &AppStore::refreshingChanged, this, &WorkspaceMenu::updateButtons);
    }
    // A language change reruns sync, which retranslates titles and labels and leaves the rows
    // themselves alone unless the sections differ.
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &WorkspaceMenu::sync);
    sync();
}

// Untranslated section titles, in the order the rows stand.
QStringList WorkspaceMenu::rowTitles() const {
    QStringList titles;
    for (const auto* row : rows)
        titles.append(row->section.title);
    return titles;
}

void WorkspaceMenu::sync() {
    if (!store)
        return;
    const auto& workspace = store->workspace();
    // Comparing with the sections shown keeps a mere selection or language change from replacing
    // the rows under the keyboard.
    const auto sections = WorkspaceSections::visible(workspace);
    if (sections != shown)
        rebuildRows(sections);
    for (auto* row : rows) {
        const QString title = row->section.title;
        // The selection is matched by untranslated title, so a language change keeps the highlight
        // on the same row.
        row->setState(L(WorkspaceSections::menuTitle(title, workspace)),
                      store->selection() == title);
    }
    refreshButton->setLabel(L("Refresh workspace"));
    logoutButton->setLabel(L("Log out"));
    updateButtons();
}

void WorkspaceMenu::rebuildRows(const QList<WorkspaceSection>& sections) {
    // A newer workspace may change the sections while the menu is open: the keyboard stays on
    // its section's row, else goes to the first row.
    const FocusPlace focus = FocusPlace::of(this);
    // The focus place is taken above before the old rows are retired, so restore can still find
    // where the keyboard was.
    retireWidgets(rows);
    rows.clear();
    shown = sections;
    for (const auto& section : sections) {
        auto* row = new WorkspaceMenuRow(section, rowsHost);
        // The slot captures the title by value, so it does not depend on the section list that a
        // later rebuild replaces.
        connect(row, &QAbstractButton::clicked, this,
                [this, title = section.title] { Q_EMIT sectionChosen(title); });
        rowsColumn->addWidget(row);
        row->show();
        rows.append(row);
    }
    // The new rows must come before the two buttons in the Tab order, as they read.
    kestrin::orderFocus(this);
    focus.restore(this);
}

// Every keyboard stop from top to bottom: each row in order, then Refresh, then Log out.
QList<QWidget*> WorkspaceMenu::controls() const {
    QList<QWidget*> order(rows.cbegin(), rows.cend());
    order << refreshButton << logoutButton;
    return order;
}

void WorkspaceMenu::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Tab goes down the rows, then to the two buttons beneath them, as they read. The menu is
    // made as a window of its own, where Qt takes the focus chain as a round: "the buttons after
    // the last row" held there through the menu itself, which it no longer does once the menu
    // is placed in the workspace window. The order is set again whenever the menu is shown.
    kestrin::orderFocus(this);
}

void WorkspaceMenu::updateButtons() {
    if (!store)
        return;
    // Both wait while the store works, the keyboard on one of them with it.
    setPartBusy(refreshButton, store->busy() || store->refreshing());
    setPartBusy(logoutButton, store->busy());
}

} // namespace kestrin
