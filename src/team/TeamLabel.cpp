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

} // namespace

int teamLabelHeight(const QLabel* label, int width, const std::function<int()>& measure) {
    if (teamLabelMeasuredAlone(label))
        return measure();
    static QHash<TeamLabelLook, int> known;
    const TeamLabelLook look = teamLabelLook(label, false, width);
    const auto found = known.constFind(look);
    if (found != known.constEnd())
        return *found;
    if (known.size() > 8192)
        known.clear();
    const int height = measure();
    known.insert(look, height);
    return height;
}

QSize teamLabelSize(const QLabel* label, bool minimum, const std::function<QSize()>& measure) {
    if (teamLabelMeasuredAlone(label))
        return measure();
    static QHash<TeamLabelLook, QSize> known;
    const TeamLabelLook look = teamLabelLook(label, minimum, -1);
    const auto found = known.constFind(look);
    if (found != known.constEnd())
        return *found;
    if (known.size() > 8192)
        known.clear();
    const QSize size = measure();
    known.insert(look, size);
    return size;
}

} // namespace kestrin
