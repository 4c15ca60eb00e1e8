/*
 * Builds a glass panel showing the section's title in bold and a wrapped secondary line saying the
 * section comes later. The panel fills the widget with no margins around it, and both texts are
 * LText, so they are shown translated.
 */
#include "design/SectionPlaceholder.h"

#include "design/Glass.h"
#include "design/LText.h"
#include "design/TextRole.h"

#include <QVBoxLayout>

namespace kestrin {

SectionPlaceholder::SectionPlaceholder(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* panel = new Glass(this);
    auto* heading = styled(new LText(title, panel), TextRole::boldTitle);
    auto* line = styled(new LText("This section arrives in a later version of kestrin.", panel),
                        TextRole::secondary);
    line->setWordWrap(true);
    panel->column()->setSpacing(8);
    panel->column()->addWidget(heading);
    panel->column()->addWidget(line);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

} // namespace kestrin
