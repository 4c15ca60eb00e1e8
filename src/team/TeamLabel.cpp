#include "team/TeamLabel.h"

namespace kestrin {

namespace {

struct TeamLabelLook {
    QString text;
    QString font;
    QMargins margins;
    int frame = 0;
    int indent = 0;
    int margin = 0;
    int alignment = 0;
    int format = 0;
    bool wrap = false;
    bool minimum = false;
    // The width a height is for; -1 for a size.
    int width = -1;
    bool operator==(const TeamLabelLook&) const = default;
};

size_t qHash(const TeamLabelLook& look, size_t seed = 0) {
    return qHashMulti(seed, look.text, look.font, look.wrap, look.minimum, look.alignment,
                      look.width);
}

TeamLabelLook teamLabelLook(const QLabel* label, bool minimum, int width) {
    return {label->text(),
            label->font().key(),
            label->contentsMargins(),
            label->frameWidth(),
            label->indent(),
            label->margin(),
            int(label->alignment()),
            int(label->textFormat()),
            label->wordWrap(),
            minimum,
            width};
}

// Only text, drawn as the kit draws it: a picture or a style sheet of its own is measured.
bool teamLabelMeasuredAlone(const QLabel* label) {
    return label->text().isEmpty() || !label->styleSheet().isEmpty();
}

// What a label of this look measured, kept per look (a bounded cache: it starts afresh when
// it grows past a few thousand looks).
template <typename Measured>
Measured teamLabelKnown(const QLabel* label, bool minimum, int width,
                        const std::function<Measured()>& measure) {
    if (teamLabelMeasuredAlone(label))
        return measure();
    static QHash<TeamLabelLook, Measured> known;
    const TeamLabelLook look = teamLabelLook(label, minimum, width);
    const auto found = known.constFind(look);
    if (found != known.constEnd())
        return *found;
    if (known.size() > 8192)
        known.clear();
    const Measured measured = measure();
    known.insert(look, measured);
    return measured;
}

} // namespace

int teamLabelHeight(const QLabel* label, int width, const std::function<int()>& measure) {
    return teamLabelKnown(label, false, width, measure);
}

QSize teamLabelSize(const QLabel* label, bool minimum, const std::function<QSize()>& measure) {
    return teamLabelKnown(label, minimum, -1, measure);
}

} // namespace kestrin
