/*
 * Pairs a caption label with one or more controls, the label above them and several controls
 * sharing a row. The caption is both the label's text and each control's accessible name. With
 * several controls, each name gets its part name after a middle dot. setCaption keeps the earlier
 * part names unless it is given new ones.
 */
#include "design/CaptionedControl.h"

#include "design/Metrics.h"
#include "design/TextButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrin {

CaptionedControl::CaptionedControl(const QString& caption, QWidget* control, QWidget* parent,
                                   TextRole role)
    : CaptionedControl(caption, QList<QWidget*>{control}, {}, parent, role) {}

CaptionedControl::CaptionedControl(const QString& caption, const QList<QWidget*>& controls,
                                   const QStringList& parts, QWidget* parent, TextRole role)
    : QWidget(parent), label(new QLabel(this)), inner(controls), partNames(parts) {
    // At least one control is needed, since the label's buddy is the first.
    Q_ASSERT(!inner.isEmpty());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::fieldCaptionSpacing);
    TextRoles::apply(label, role);
    label->setBuddy(inner.first());
    column->addWidget(label);
    if (inner.size() == 1) {
        column->addWidget(inner.first());
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(Metrics::rowSpacing);
        for (QWidget* each : std::as_const(inner))
            row->addWidget(each);
        // The trailing stretch keeps the controls at their own widths, packed at the row's start.
        row->addStretch(1);
        column->addLayout(row);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCaption(caption);
}

QString CaptionedControl::caption() const {
    return shown;
}

void CaptionedControl::setCaption(const QString& caption, const QStringList& parts) {
    shown = caption;
    if (!parts.isEmpty())
        partNames = parts;
    // The caption is the control's buddy: written so that no "&" in it becomes a shortcut.
    label->setText(mnemonicFree(caption));
    if (inner.size() == 1) {
        inner.first()->setAccessibleName(caption);
        return;
    }
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // value(i) gives an empty string past the list's end, so a control with no part name gets
        // the bare caption: caption "Date" with parts {"Day"} names the second control just
        // "Date".
        const QString part = partNames.value(i);
        inner.at(i)->setAccessibleName(part.isEmpty() ? caption
                                                      : caption + QStringLiteral(" · ") + part);
    }
}

} // namespace kestrin
