#include "training/RecordingList.h"

#include "client/DateFormats.h"
#include "client/Formats.h"
#include "design/Decorative.h"
#include "design/FocusKeeping.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/SymbolIcon.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The pressable face of a row: lies over the whole panel, draws only the keyboard focus.
class RowButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!FocusRing::shows(this))
            return;
        QPainter painter(this);
        QPainterPath ring;
        // Inside the row's glass, one point in from its edge.
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Metrics::glassRadius - 1,
                            Metrics::glassRadius - 1);
        FocusRing::paint(painter, ring, this);
    }
};

// One recording on a glass panel: name over "date · venue · discipline", the duration and a
// chevron.
class RecordingRow : public Glass {
public:
    RecordingRow(const Recording& recording, QWidget* parent) : Glass(parent) {
        auto* row = new QHBoxLayout;
        row->setSpacing(Metrics::controlSpacing);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(Metrics::captionSpacing);
        QLabel* name = styled(new LText(recording.name, this), TextRole::heading);
        auto* details = styled(new QLabel(this), TextRole::secondary);
        // Long texts are cut at the panel's edge rather than widening the list.
        for (auto* label : {name, details})
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(name);
        texts->addWidget(details);
        row->addLayout(texts, 1);
        auto* minutes = styled(new LText(duration(recording.minutes), this), TextRole::body);
        minutes->setObjectName(QStringLiteral("recording-duration"));
        row->addWidget(minutes);
        auto* chevron = new QLabel(this);
        const int side = int(Fonts::sizeOf(Fonts::TextStyle::Body));
        chevron->setPixmap(SymbolIcon::pixmap(QStringLiteral("chevron.right"), Palette::muted, side,
                                              devicePixelRatioF()));
        hideFromAccessibility(chevron);
        row->addWidget(chevron);
        column()->addLayout(row);

        button = new RowButton(this);
        button->setObjectName(QStringLiteral("recording-") + recording.id);
        followLanguage(this, [this, details, recording] {
            const QString day = shownDay(recording.date, interfaceLocale());
            details->setText(day + QStringLiteral(" · ") + recording.venue + QStringLiteral(" · ") +
                             L(recording.discipline));
            details->setAccessibleName(details->text());
            button->setAccessibleName(recording.name + QStringLiteral(", ") + day);
        });
        // Two sessions of one name on one day differ in where and how long.
        button->setAccessibleDescription(recording.venue + QStringLiteral(" · ") +
                                         duration(recording.minutes));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
    }

    QAbstractButton* button;

protected:
    void resizeEvent(QResizeEvent* event) override {
        Glass::resizeEvent(event);
        button->setGeometry(rect());
        button->raise();
    }
};

} // namespace

RecordingList::RecordingList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("training-records"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
}

int RecordingList::builtRows() const {
    return int(
        std::count_if(rows.cbegin(), rows.cend(), [](const auto& row) { return !row.isNull(); }));
}

void RecordingList::setRecords(QList<Recording> records) {
    // An identical answer changes nothing: the rows, the keyboard and the hover stay.
    if (records == shown && !rows.isEmpty())
        return;
    // The keyboard stays on the same recording, else on its neighbour (the kit's rule): the rows
    // near the view are made at once, so that the rule finds them.
    const FocusPlace focus = FocusPlace::of(this);
    QList<QWidget*> gone;
    gone.reserve(rows.size());
    for (auto& row : rows)
        gone.append(row.data());
    retireWidgets(gone);
    rows.clear();
    shown = std::move(records);
    rows.resize(shown.size());
    if (!shown.isEmpty()) {
        // All rows share one height: a name line and a detail line on the panel.
        QWidget* first = makeRow(0);
        rowHeight = first->sizeHint().height();
        first->setGeometry(rowRect(0));
    }
    const qsizetype count = shown.size();
    setFixedHeight(count == 0 ? 0 : int(count * rowHeight + (count - 1) * Metrics::sectionSpacing));
    if (focus.isEmpty()) {
        scheduleBuild();
        return;
    }
    buildVisible();
    focus.restore(this);
}

QRect RecordingList::rowRect(int index) const {
    return {0, index * (rowHeight + Metrics::sectionSpacing), width(), rowHeight};
}

QWidget* RecordingList::makeRow(int index) {
    auto* row = new RecordingRow(shown.at(index), this);
    const Recording recording = shown.at(index);
    setFocusItem(row, recording.id);
    connect(row->button, &QAbstractButton::clicked, this,
            [this, recording] { Q_EMIT opened(recording); });
    rows[index] = row;
    row->setGeometry(rowRect(index));
    row->show();
    return row;
}

void RecordingList::scheduleBuild() {
    if (buildScheduled)
        return;
    buildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        buildScheduled = false;
        buildVisible();
    });
}

void RecordingList::buildVisible() {
    if (shown.isEmpty() || rowHeight <= 0 || !isVisible())
        return;
    const QRect visible = visibleRegion().boundingRect();
    if (visible.isEmpty())
        return;
    // Rows one screen above and below the visible part are made too, so scrolling finds them.
    const int reach = std::max(window()->height(), 400);
    const int top = std::max(0, visible.top() - reach);
    const int bottom = visible.bottom() + reach;
    const int stride = rowHeight + Metrics::sectionSpacing;
    const int first = top / stride;
    const int last = std::min(int(shown.size()) - 1, bottom / stride);
    for (int index = first; index <= last; ++index) {
        if (!rows[index])
            makeRow(index);
    }
}

void RecordingList::followScrolling() {
    // The nearest scrolling ancestor tells when other rows come into view.
    QAbstractScrollArea* found = nullptr;
    for (QWidget* ancestor = parentWidget(); ancestor && !found;
         ancestor = ancestor->parentWidget())
        found = qobject_cast<QAbstractScrollArea*>(ancestor);
    if (found == scroller)
        return;
    if (scroller)
        scroller->verticalScrollBar()->disconnect(this);
    scroller = found;
    if (scroller)
        connect(scroller->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &RecordingList::scheduleBuild);
}

bool RecordingList::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        followScrolling();
        scheduleBuild();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void RecordingList::paintEvent(QPaintEvent* event) {
    // A part of the list came into view.
    scheduleBuild();
    QWidget::paintEvent(event);
}

void RecordingList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (int index = 0; index < rows.size(); ++index) {
        if (rows[index])
            rows[index]->setGeometry(rowRect(index));
    }
    scheduleBuild();
}

} // namespace kestrin
