#include "design/TextRole.h"

#include "design/Fonts.h"
#include "design/Palette.h"

#include <QEvent>
#include <QLabel>
#include <QList>

#include <utility>

namespace kestrin {

namespace {

using Fonts::TextStyle;

QFont monospaced(TextStyle style) {
    return Fonts::system(Fonts::sizeOf(style), QFont::Normal, Fonts::Design::Monospaced);
}

// A label whose text wraps, which measures its height for a width once for its text: Qt's label
// shapes the whole text again on every question, and the layouts around it ask on every pass,
// so that a list of many wrapped texts would shape each of them dozens of times whenever any
// row of it changed.
class WrappedLabel : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override {
        if (!wordWrap() || text().isEmpty())
            return QLabel::heightForWidth(width);
        const Measure now{text(), font(), contentsMargins(), margin(), indent(), textFormat()};
        if (!(now == measured)) {
            measured = now;
            heights.clear();
        }
        for (const auto& [known, height] : std::as_const(heights)) {
            if (known == width)
                return height;
        }
        const int height = QLabel::heightForWidth(width);
        // The widths a layout tries: the one it gives, its least, the one without a scroll bar.
        if (heights.size() == 4)
            heights.removeFirst();
        heights.append({width, height});
        return height;
    }

protected:
    bool event(QEvent* event) override {
        // What the text is measured with may change without a new font (another screen).
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
            event->type() == QEvent::ScreenChangeInternal)
            heights.clear();
        return QLabel::event(event);
    }

private:
    struct Measure {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = -1;
        Qt::TextFormat format = Qt::PlainText;
        bool operator==(const Measure&) const = default;
    };
    mutable Measure measured;
    mutable QList<std::pair<int, int>> heights;
};

} // namespace

QFont TextRoles::font(TextRole role) {
    switch (role) {
    case TextRole::headline:
        return Fonts::tracked(Fonts::system(48, QFont::DemiBold), -2);
    case TextRole::formTitle:
        return Fonts::system(32, QFont::DemiBold);
    case TextRole::largeTitle:
        return Fonts::style(TextStyle::LargeTitle, QFont::DemiBold);
    case TextRole::title:
        return Fonts::style(TextStyle::Title);
    case TextRole::boldTitle:
        return Fonts::style(TextStyle::Title, QFont::Bold);
    case TextRole::cardTitle:
        return Fonts::style(TextStyle::Title2, QFont::DemiBold);
    case TextRole::groupTitle:
        return Fonts::style(TextStyle::Title2);
    case TextRole::dialogTitle:
        return Fonts::style(TextStyle::Title3, QFont::DemiBold);
    case TextRole::lead:
        return Fonts::style(TextStyle::Title3);
    case TextRole::heading:
        return Fonts::style(TextStyle::Headline);
    case TextRole::body:
    case TextRole::secondary:
    case TextRole::error:
    case TextRole::warning:
        return Fonts::style(TextStyle::Body);
    case TextRole::strong:
        return Fonts::style(TextStyle::Body, QFont::DemiBold);
    case TextRole::detail:
    case TextRole::notice:
        return Fonts::style(TextStyle::Callout);
    case TextRole::fieldCaption:
        return Fonts::style(TextStyle::Callout, QFont::Medium);
    case TextRole::groupLabel:
        return Fonts::style(TextStyle::Callout, QFont::DemiBold);
    case TextRole::groupDate:
        return monospaced(TextStyle::Callout);
    case TextRole::figure:
        return monospaced(TextStyle::Body);
    case TextRole::caption:
    case TextRole::message:
    case TextRole::accent:
        return Fonts::style(TextStyle::Caption);
    case TextRole::footnote:
        return Fonts::style(TextStyle::Caption2);
    case TextRole::control:
        return Fonts::system(16);
    case TextRole::button:
        return Fonts::system(13, QFont::DemiBold);
    case TextRole::total:
        return Fonts::system(36, QFont::DemiBold, Fonts::Design::Monospaced);
    }
    return Fonts::style(TextStyle::Body);
}

QColor TextRoles::colour(TextRole role) {
    switch (role) {
    case TextRole::lead:
    case TextRole::secondary:
    case TextRole::detail:
    case TextRole::fieldCaption:
    case TextRole::caption:
    case TextRole::footnote:
        return Palette::muted;
    case TextRole::groupLabel:
    case TextRole::groupDate:
    case TextRole::accent:
        return Palette::purple;
    case TextRole::error:
        return Palette::destructive;
    case TextRole::warning:
        return Palette::warning;
    default:
        return Palette::ink;
    }
}

void TextRoles::apply(QLabel* label, TextRole role) {
    label->setTextFormat(Qt::PlainText);
    label->setFont(font(role));
    QPalette colours = label->palette();
    // Every colour group: a disabled label keeps its role's colour.
    colours.setColor(QPalette::WindowText, colour(role));
    label->setPalette(colours);
}

QLabel* textLabel(const QString& text, TextRole role, QWidget* parent) {
    auto* label = styled(new WrappedLabel(text, parent), role);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

} // namespace kestrin
