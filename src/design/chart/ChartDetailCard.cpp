#include "design/chart/ChartDetailCard.h"

#include "design/ChoicePicker.h"
#include "design/Fonts.h"
#include "design/LText.h"
#include "design/Metrics.h"
#include "design/Palette.h"
#include "design/TextLink.h"
#include "design/TextRole.h"
#include "design/WebPage.h"
#include "design/chart/ChartStyle.h"
#include "state/AppLanguage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kestrin::chart {

namespace {

QFont caption() {
    return Fonts::style(Fonts::TextStyle::Caption);
}

} // namespace

ChartDetailCard::ChartDetailCard(const QString& eyebrow, const QString& pickerTitle,
                                 QWidget* parent)
    : QWidget(parent), pickerTitle(pickerTitle) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(styled(new LText(eyebrow, this), TextRole::caption));
    titleLabel = styled(new QLabel(this), TextRole::notice);
    titleLabel->setWordWrap(true);
    titleLabel->setMaximumHeight(2 * titleLabel->fontMetrics().lineSpacing() + 2);
    names->addWidget(titleLabel);
    head->addLayout(names, 1);
    head->addSpacing(12);
    valueCaption = styled(new LText({}, this), TextRole::caption);
    valueLabel = styled(new QLabel(this), TextRole::cardTitle);
    unitLabel = styled(new QLabel(this), TextRole::caption);
    head->addWidget(valueCaption, 0, Qt::AlignBaseline);
    head->addWidget(valueLabel, 0, Qt::AlignBaseline);
    head->addWidget(unitLabel, 0, Qt::AlignBaseline);
    column->addLayout(head);

    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    detailRow = new QHBoxLayout;
    detailRow->setSpacing(6);
    second->addLayout(detailRow);
    second->addStretch(1);
    linkButton = new TextLink({}, this);
    linkButton->hide();
    connect(linkButton, &QAbstractButton::clicked, this, [this] {
        if (linkURL)
            openWebPage(*linkURL);
    });
    second->addWidget(linkButton);
    column->addLayout(second);

    choices = new ChoicePicker(this);
    choices->setFont(caption());
    choices->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(choices, &ChoicePicker::chosen, this, &ChartDetailCard::chosen);
    column->addWidget(choices);

    noteLabel = styled(new LText({}, this), TextRole::caption);
    noteLabel->setWordWrap(true);
    noteLabel->hide();
    column->addWidget(noteLabel);

    connect(&AppLanguage::selection(), &AppLanguage::Selection::codeChanged, this,
            &ChartDetailCard::retranslate);
    retranslate();
}

void ChartDetailCard::setTitle(const QString& title) {
    titleLabel->setText(title);
    titleLabel->setAccessibleName(title);
}

void ChartDetailCard::setValue(const QString& value, const QString& unit, const QString& caption) {
    valueLabel->setText(value);
    valueLabel->setAccessibleName(value);
    unitLabel->setText(unit);
    unitLabel->setAccessibleName(unit);
    valueCaption->setValue(caption);
    valueCaption->setVisible(!caption.isEmpty());
}

void ChartDetailCard::setDetails(const QList<CardText>& texts) {
    qDeleteAll(detailLabels);
    detailLabels.clear();
    for (const auto& text : texts) {
        QLabel* label = text.translated ? new LText(text.text, this) : new QLabel(text.text, this);
        styled(label, text.muted ? TextRole::caption : TextRole::message);
        if (!text.translated)
            label->setAccessibleName(text.text);
        detailRow->addWidget(label);
        detailLabels.append(label);
    }
}

void ChartDetailCard::setLink(const std::optional<QUrl>& url, const QString& title) {
    linkURL = url;
    linkTitle = title;
    linkButton->setVisible(url.has_value());
    retranslate();
}

void ChartDetailCard::setChoices(const QList<CardChoice>& rows, const QString& current) {
    QStringList ids;
    QStringList labels;
    for (const auto& row : rows) {
        ids.append(row.id);
        labels.append(row.label);
    }
    choices->setOptions(ids, labels);
    choices->setValue(current);
}

void ChartDetailCard::setNote(const QString& note) {
    noteLabel->setValue(note);
    noteLabel->setVisible(!note.isEmpty());
}

QString ChartDetailCard::title() const {
    return titleLabel->text();
}

QString ChartDetailCard::value() const {
    return valueLabel->text();
}

QStringList ChartDetailCard::details() const {
    QStringList shown;
    for (const auto* label : detailLabels)
        shown.append(label->text());
    return shown;
}

QString ChartDetailCard::note() const {
    return noteLabel->isVisibleTo(this) ? noteLabel->text() : QString();
}

void ChartDetailCard::retranslate() {
    choices->setAccessibleName(L(pickerTitle));
    if (!linkTitle.isEmpty())
        linkButton->setLabel(L(linkTitle));
}

void ChartDetailCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ChartDetailCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), Metrics::tileRadius, Metrics::tileRadius);
    painter.fillPath(shape, cardFill());
}

} // namespace kestrin::chart
