#pragma once

#include "design/Layouts.h"

#include "design/TextButton.h"
#include "design/TextRole.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

class QColor;
class QLabel;
class QVBoxLayout;

// Small pieces the athlete screens share: plain symbol buttons, decorative symbols, total blocks,
// slot hosts.
namespace kestrin {
class CaptionedControl;
class ChoicePicker;
} // namespace kestrin

namespace kestrin::athlete {

// A button without chrome: a symbol, optionally followed by a title, with the focus ring; its
// accessible name is the title or, for a bare symbol, the name it is given.
class PlainButton : public TextButton {
    Q_OBJECT
public:
    // `shown`: the title is drawn; else it is the accessible name of a bare symbol.
    PlainButton(const QString& symbol, const QString& title, bool shown, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setSymbol(const QString& symbol);
    // Symbol after the title ("View history ↗") rather than before it.
    void setSymbolTrailing(bool trailing);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbolName;
    bool titleShown;
    bool trailing = false;
};

// A total: the title, the value as given, the note.
struct TotalBlock {
    QWidget* widget;
    QLabel* title;
    QLabel* value;
    QLabel* note;
};
TotalBlock totalBlock(const QString& objectName, QWidget* parent);

// A vertical hairline between totals.
QWidget* verticalRule(QWidget* parent);

// A symbol that only decorates (the title beside it says what it is about): drawn at the size
// of a bare plain button's symbol, in `colour`, and hidden from assistive technologies.
QLabel* decorativeSymbol(const QString& symbol, const QColor& colour, QWidget* parent);

// A picker under its caption, at most `maxWidth` wide; its accessible name follows the caption.
struct LabelledPicker {
    CaptionedControl* box;
    ChoicePicker* picker;
    void setCaption(const QString& caption) const;
};
LabelledPicker labelledPicker(const QString& objectName, int maxWidth, QWidget* parent);

// Sets a picker's options and shows the value that applies: its option, or no choice at all when
// the options no longer hold it (never a catch-all in its place).
void showChoice(ChoicePicker* picker, const QStringList& values, const QStringList& shown,
                const QString& applied);

// A plain host with a layout, where another screen's class is set in.
QWidget* slotHost(const QString& className, QWidget* parent);

// A day as an abbreviated date without time, in the device's locale: "Dec 14, 2026".
QString abbreviatedDay(const QDateTime& day);

// The kit's: removes every item of a layout and deletes the widgets later.
using kestrin::clearLayout;

} // namespace kestrin::athlete
