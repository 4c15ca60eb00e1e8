#include "design/SlimScrollBar.h"

#include "design/Palette.h"

#include <QScrollArea>
#include <QScrollBar>

namespace kestrin {

void slimScrollBar(QScrollArea* scroll, int endInset) {
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const QColor thumb = Palette::alpha(Palette::ink, 0.35);
    scroll->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px;"
                       " margin: %2px 4px %2px 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px;"
                       " min-height: 28px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: none; }")
            .arg(thumb.name(QColor::HexArgb))
            .arg(endInset));
}

} // namespace kestrin
