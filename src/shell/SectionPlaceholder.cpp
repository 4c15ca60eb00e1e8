/*
 * Builds a Glass panel holding a bold title and a muted, wrapping line that says the section
 * arrives later, and fills the widget with that panel, leaving no margins.
 */
#include "shell/SectionPlaceholder.h"

#include "design/Fonts.h"
#include "design/Glass.h"
#include "design/LText.h"
#include "design/Palette.h"

#include <QVBoxLayout>

namespace kestrin {

namespace {
// Only the text role changes; the rest of the palette is inherited.
void colour(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}
} // namespace

SectionPlaceholder::SectionPlaceholder(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* panel = new Glass(this);
    auto* heading = new LText(title, panel);
    heading->setFont(Fonts::style(Fonts::TextStyle::Title, QFont::Bold));
    colour(heading, Palette::ink);
    auto* line = new LText("This section arrives in a later version of kestrin.", panel);
    line->setFont(Fonts::style(Fonts::TextStyle::Body));
    line->setWordWrap(true);
    colour(line, Palette::muted);
    // The heading and line stack inside the panel's own column, 8 apart.
    panel->column()->setSpacing(8);
    panel->column()->addWidget(heading);
    panel->column()->addWidget(line);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

} // namespace kestrin
