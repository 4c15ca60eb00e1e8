#pragma once

#include "design/TextRole.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;

namespace kestrin {

// A control with its caption above it, as the kit's fields show theirs; the caption (in `role`,
// the fields' caption by default) is the control's buddy and its accessible name. The caller
// translates the caption and sets it again after a language change; it is plain text (an "&" in
// it is a character, never a keyboard shortcut).
//
// Several controls of one value side by side under one caption (a date and its time) each read
// as the caption with their part, so that they are told apart:
//
//   auto* starts = new CaptionedControl(L("Starts"), {date, time}, {L("Date"), L("Time")}, form);
//   ...
//   starts->setCaption(L("Starts"), {L("Date"), L("Time")}); // "Starts · Date", "Starts · Time"
class CaptionedControl : public QWidget {
    Q_OBJECT
public:
    CaptionedControl(const QString& caption, QWidget* control, QWidget* parent = nullptr,
                     TextRole role = TextRole::fieldCaption);
    CaptionedControl(const QString& caption, const QList<QWidget*>& controls,
                     const QStringList& parts, QWidget* parent = nullptr,
                     TextRole role = TextRole::fieldCaption);

    // The control, or the first of several.
    QWidget* control() const { return inner.first(); }
    const QList<QWidget*>& controls() const { return inner; }
    QLabel* captionLabel() const { return label; }
    QString caption() const;
    // The parts name the controls after the caption; empty keeps the ones named before.
    void setCaption(const QString& caption, const QStringList& parts = {});

private:
    QLabel* label;
    QList<QWidget*> inner;
    QString shown;
    QStringList partNames;
};

} // namespace kestrin
