#pragma once

#include "design/LText.h"
#include "design/TextRole.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QSize>
#include <QString>

#include <functional>

namespace kestrin {

// The sizes a text label asks for, kept for the whole screen by what they depend on: a board of
// many rows shows the same few texts again and again ("Classified results: 2", "—", an age class),
// and working out a text's size lays it out. Main thread only.
QSize teamLabelSize(const QLabel* label, bool minimum, const std::function<QSize()>& measure);
// The same for the height of a wrapped text at a width: many cells of a board wrap the same text
// at the same widths.
int teamLabelHeight(const QLabel* label, int width, const std::function<int()>& measure);

// A label that works out its height for a width once for each text, font and width, and its
// sizes once for each text and look on the whole screen. After every change the dashboard's
// layouts ask each label for its height at several widths, and a wrapped text is laid out anew
// each time it is asked; the answer only changes with what it depends on.
template <class Label> class WidthCachedLabel : public Label {
public:
    using Label::Label;

    QSize sizeHint() const override {
        return teamLabelSize(this, false, [this] { return Label::sizeHint(); });
    }
    QSize minimumSizeHint() const override {
        return teamLabelSize(this, true, [this] { return Label::minimumSizeHint(); });
    }

    int heightForWidth(int width) const override {
        if (!this->wordWrap())
            return Label::heightForWidth(width);
        if (this->text() != cachedText || this->font() != cachedFont ||
            this->contentsMargins() != cachedMargins || heights.size() > 16) {
            heights.clear();
            cachedText = this->text();
            cachedFont = this->font();
            cachedMargins = this->contentsMargins();
        }
        const auto found = heights.constFind(width);
        if (found != heights.constEnd())
            return *found;
        const int height =
            teamLabelHeight(this, width, [this, width] { return Label::heightForWidth(width); });
        heights.insert(width, height);
        return height;
    }

private:
    mutable QHash<int, int> heights;
    mutable QString cachedText;
    mutable QFont cachedFont;
    mutable QMargins cachedMargins;
};

using TeamLText = WidthCachedLabel<LText>;

// The kit's text label (a role, wrapped, named for screen readers) with the cached height.
inline QLabel* teamLabel(const QString& text, TextRole role, QWidget* parent = nullptr) {
    auto* label = styled(new WidthCachedLabel<QLabel>(text, parent), role);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    return label;
}

} // namespace kestrin
