#include "design/Theme.h"

#include "design/AccessibleControls.h"
#include "design/Fonts.h"
#include "design/Palette.h"

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>

namespace kestrin {

namespace {

// Fusion with the kit's small touches.
class KitStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Masked passwords as small bullets.
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void applyTheme(QApplication& application) {
    QApplication::setStyle(new KitStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QPalette colours;
    colours.setColor(QPalette::Window, Palette::atmosphere);
    colours.setColor(QPalette::WindowText, Palette::ink);
    colours.setColor(QPalette::Base, Palette::fieldSurface);
    colours.setColor(QPalette::AlternateBase, Palette::panelSurface);
    colours.setColor(QPalette::Text, Palette::ink);
    colours.setColor(QPalette::PlaceholderText, Palette::alpha(Palette::muted, 0.55));
    colours.setColor(QPalette::Button, Palette::fieldSurface);
    colours.setColor(QPalette::ButtonText, Palette::ink);
    colours.setColor(QPalette::BrightText, Palette::white);
    colours.setColor(QPalette::Highlight, Palette::alpha(Palette::purple, 0.45));
    colours.setColor(QPalette::HighlightedText, Palette::ink);
    colours.setColor(QPalette::Link, Palette::purple);
    colours.setColor(QPalette::LinkVisited, Palette::purple);
    colours.setColor(QPalette::ToolTipBase, Palette::popoverSurface);
    colours.setColor(QPalette::ToolTipText, Palette::ink);
    colours.setColor(QPalette::Light, Palette::glassEdge);
    colours.setColor(QPalette::Midlight, Palette::fieldSurface);
    colours.setColor(QPalette::Mid, Palette::panelSurface);
    colours.setColor(QPalette::Dark, Palette::popoverSurface);
    colours.setColor(QPalette::Shadow, Palette::black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(QPalette::Disabled, role, Palette::alpha(Palette::ink, 0.45));
    QApplication::setPalette(colours);
    application.setFont(Fonts::system(13));
    installAccessibleControls();
}

} // namespace kestrin
