#include "calendar/CalendarImportCard.h"

#include "calendar/CalendarImportRowEditor.h"
#include "calendar/CalendarWidgets.h"
#include "calendar/controller/CalendarImportModel.h"
#include "design/FocusRing.h"
#include "design/Layouts.h"
#include "design/Metrics.h"
#include "design/Notice.h"
#include "design/SymbolIcon.h"
#include "design/TextButton.h"
#include "design/TextRole.h"
#include "state/AppLanguage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrin {

namespace {

// The disclosure of a card's "Review race details": a chevron and the title in the accent
// colour; checked while open.
class ImportDisclosureButton : public TextButton {
public:
    explicit ImportDisclosureButton(QWidget* parent) : TextButton(parent) {
        setObjectName(QStringLiteral("import-row-details"));
        setCheckable(true);
        setFont(TextRoles::font(TextRole::groupLabel));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    void setTitle(const QString& title) {
        shown = title;
        setText(title);
        setAccessibleName(title);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return {importChevronSide + 6 + metrics.horizontalAdvance(shown) + 8,
                qMax(metrics.height(), importChevronSide) + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = TextRoles::colour(TextRole::groupLabel);
        const QPixmap chevron = SymbolIcon::pixmap(isChecked() ? QStringLiteral("chevron.down")
                                                               : QStringLiteral("chevron.right"),
                                                   colour, importChevronSide, devicePixelRatioF());
        painter.drawPixmap(QPoint(2, (height() - importChevronSide) / 2), chevron);
        painter.setPen(colour);
        painter.setFont(font());
        painter.drawText(rect().adjusted(importChevronSide + 8, 0, 0, 0),
                         Qt::AlignVCenter | Qt::AlignLeft, shown);
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Metrics::ringRadius,
                            Metrics::ringRadius);
        FocusRing::paint(painter, ring, this);
    }

private:
    static constexpr int importChevronSide = 12;
    QString shown;
};

} // namespace

CalendarImportCard::CalendarImportCard(CalendarImportModel* model, quint64 rowId, QWidget* parent)
    : Glass(parent), model(model), row(rowId) {
    column()->setSpacing(Metrics::controlSpacing);
    check = calendarCheckBox(this, QStringLiteral("import-row-check"));
    connect(check, &QCheckBox::toggled, this, [this](bool on) {
        // The row may have left the list meanwhile; the card is then on its way out.
        const qsizetype index = this->model->indexOfRow(row);
        if (index >= 0)
            this->model->setSelected(index, on);
    });
    column()->addWidget(check);
    subtitle = textLabel(QString(), TextRole::caption, this);
    subtitle->setObjectName(QStringLiteral("import-row-subtitle"));
    column()->addWidget(subtitle);
    auto* disclosure = new ImportDisclosureButton(this);
    details = disclosure;
    column()->addWidget(details, 0, Qt::AlignLeft);
    editor = new CalendarImportRowEditor(model, rowId, this);
    editor->hide();
    connect(details, &QAbstractButton::toggled, editor, &QWidget::setVisible);
    column()->addWidget(editor);
    warningsList = new QVBoxLayout;
    warningsList->setSpacing(Metrics::controlSpacing);
    column()->addLayout(warningsList);
    retranslate();
}

void CalendarImportCard::present(qsizetype index) {
    const CalendarImportRace& race = model->rows().at(index);
    setObjectName(QStringLiteral("import-row-") + race.key);
    setCalendarCheckBox(check, model->rowLabel(race), model->isSelected(index));
    subtitle->setText(model->rowSubtitle(race));
    editor->refresh();
    if (shownWarnings != race.warnings) {
        shownWarnings = race.warnings;
        clearLayout(warningsList);
        warningNotices.clear();
        for (const auto& warning : race.warnings) {
            auto* notice = new Notice(L(warning), this);
            warningNotices.append(notice);
            warningsList->addWidget(notice);
        }
    }
}

void CalendarImportCard::retranslate() {
    static_cast<ImportDisclosureButton*>(details)->setTitle(L("Review race details"));
    editor->retranslate();
    // The row label may be the fixed "Competition".
    if (const qsizetype index = model->indexOfRow(row); index >= 0)
        setCalendarCheckBox(check, model->rowLabel(model->rows().at(index)),
                            model->isSelected(index));
    for (qsizetype i = 0; i < warningNotices.size(); ++i)
        warningNotices.at(i)->setText(L(shownWarnings.value(i)));
}

} // namespace kestrin
