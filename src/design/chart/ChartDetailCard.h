#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace kestrin {
class ChoicePicker;
class LText;
class TextLink;
} // namespace kestrin

namespace kestrin::chart {

// One text of the card's second row. `translated`: an English text shown in the interface
// language (else shown as given: dates, codes, names); `muted`: in the caption colour.
struct CardText {
    QString text;
    bool translated = false;
    bool muted = false;
};

// One row of the card's picker: the item's id and the text shown for it.
struct CardChoice {
    QString id;
    QString label;
};

// The detail card under a chart, for the selected item, on a soft rounded panel:
//   [eyebrow]                      [value caption] VALUE unit
//   [title, at most two lines]
//   [second-row texts …]                         [official link ↗]
//   [picker of every item]
//   [note]
// Texts passed as English keys (eyebrow, value caption, link title, picker title, note) are shown
// in the interface language and follow it when it changes. Choosing in the picker emits chosen().
class ChartDetailCard : public QWidget {
    Q_OBJECT
public:
    // `eyebrow` ("Selected list") and `pickerTitle` ("Published list") are English keys; the
    // picker's title is its accessible name (its label is not shown).
    ChartDetailCard(const QString& eyebrow, const QString& pickerTitle, QWidget* parent = nullptr);

    void setTitle(const QString& title); // plain text (a list label, a venue)
    // The large value (plain), the unit after it (plain, muted) and an optional English caption
    // before it ("Placing"); an empty caption hides it.
    void setValue(const QString& value, const QString& unit, const QString& caption = {});
    void setDetails(const QList<CardText>& texts);
    // A link to `url` titled with the English `title`; none hides it.
    void setLink(const std::optional<QUrl>& url, const QString& title);
    void setChoices(const QList<CardChoice>& choices, const QString& current);
    void setNote(const QString& note); // English; empty hides it

    ChoicePicker* picker() const { return choices; }
    TextLink* link() const { return linkButton; }
    QString title() const;
    QString value() const;
    QStringList details() const; // the second row as shown
    QString note() const;

Q_SIGNALS:
    void chosen(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString pickerTitle;
    QString linkTitle;
    std::optional<QUrl> linkURL;
    QLabel* titleLabel;
    LText* valueCaption;
    QLabel* valueLabel;
    QLabel* unitLabel;
    QHBoxLayout* detailRow;
    QList<QLabel*> detailLabels;
    TextLink* linkButton;
    ChoicePicker* choices;
    LText* noteLabel;

    void retranslate();
};

} // namespace kestrin::chart
