#include "athlete/WorkspaceSectionSwitcher.h"

#include "athlete/AthletePieces.h"
#include "design/FocusRing.h"
#include "design/Fonts.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "state/AppLanguage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace kestrin {

namespace {

constexpr int switcherSpacing = 6;

// One capsule button: the translated title, semibold and filled while selected.
class SwitcherButton : public QAbstractButton {
public:
    SwitcherButton(const QString& title, QWidget* parent) : QAbstractButton(parent), title(title) {
        setCheckable(true);
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("section-") + title);
        retranslate();
    }

    void retranslate() {
        setText(L(title));
        setAccessibleName(text());
        updateGeometry();
        update();
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(titleFont(true));
        return {metrics.horizontalAdvance(text()) + 2 * Metrics::buttonPaddingX,
                metrics.height() + 2 * Metrics::buttonPaddingY};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        if (isChecked()) {
            painter.fillPath(capsule, Palette::fieldSurface);
            painter.setPen(QPen(Palette::alpha(Palette::ink, 0.27), Metrics::hairline));
            painter.drawPath(capsule);
        }
        painter.setFont(titleFont(isChecked()));
        painter.setPen(Palette::ink);
        painter.drawText(rect(), Qt::AlignCenter, text());
        FocusRing::paint(painter, capsule, this);
    }

    void nextCheckState() override {} // the owner's selection decides what is marked

private:
    QString title;

    static QFont titleFont(bool selected) {
        return Fonts::system(14, selected ? QFont::DemiBold : QFont::Normal);
    }
};

} // namespace

WorkspaceSectionSwitcher::WorkspaceSectionSwitcher(const QStringList& sections,
                                                   const QString& selection, QWidget* parent)
    : QWidget(parent), titles(sections), current(selection), scroll(new QScrollArea(this)) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("background: transparent"));
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    row = new QHBoxLayout(strip);
    row->setContentsMargins(switcherSpacing, switcherSpacing, switcherSpacing, switcherSpacing);
    row->setSpacing(switcherSpacing);
    scroll->setWidget(strip);
    outer->addWidget(scroll);
    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &WorkspaceSectionSwitcher::refresh);
    rebuild();
}

void WorkspaceSectionSwitcher::setSections(const QStringList& sections) {
    if (sections == titles)
        return;
    titles = sections;
    rebuild();
}

void WorkspaceSectionSwitcher::setSelection(const QString& selection) {
    current = selection;
    for (auto* button : std::as_const(buttons))
        button->setChecked(button->objectName() == QStringLiteral("section-") + current);
}

QAbstractButton* WorkspaceSectionSwitcher::button(const QString& title) const {
    const qsizetype index = titles.indexOf(title);
    return index < 0 ? nullptr : buttons.at(index);
}

void WorkspaceSectionSwitcher::rebuild() {
    athlete::clearLayout(row);
    buttons.clear();
    for (const auto& title : std::as_const(titles)) {
        auto* button = new SwitcherButton(title, row->parentWidget());
        connect(button, &QAbstractButton::clicked, this, [this, title] { Q_EMIT chosen(title); });
        row->addWidget(button);
        buttons.append(button);
    }
    row->addStretch(1);
    setSelection(current);
    refresh();
}

void WorkspaceSectionSwitcher::refresh() {
    for (auto* button : std::as_const(buttons))
        static_cast<SwitcherButton*>(button)->retranslate();
    int height = 0;
    for (auto* button : std::as_const(buttons))
        height = std::max(height, button->sizeHint().height());
    setFixedHeight(height + 2 * switcherSpacing);
}

void WorkspaceSectionSwitcher::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        refresh();
    QWidget::changeEvent(event);
}

void WorkspaceSectionSwitcher::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    painter.fillPath(capsule, Palette::alpha(Palette::fieldSurface, 0.4));
    painter.setPen(QPen(Palette::alpha(Palette::ink, 0.16), Metrics::hairline));
    painter.drawPath(capsule);
}

} // namespace kestrin
