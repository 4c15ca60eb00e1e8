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
    bool operator==(const TeamLabelLook&) const = default;
};

size_t qHash(const TeamLabelLook& look, size_t seed = 0) {
    return qHashMulti(seed, look.text, look.font, look.wrap, look.minimum, look.alignment);
}

} // namespace

QSize teamLabelSize(const QLabel* label, bool minimum, const std::function<QSize()>& measure) {
    // Only text, drawn as the kit draws it: a picture or a style sheet of its own is measured.
    if (label->text().isEmpty() || !label->styleSheet().isEmpty())
        return measure();
    static QHash<TeamLabelLook, QSize> known;
    const TeamLabelLook look{label->text(),
                             label->font().key(),
                             label->contentsMargins(),
                             label->frameWidth(),
                             label->indent(),
                             label->margin(),
                             int(label->alignment()),
                             int(label->textFormat()),
                             label->wordWrap(),
                             minimum};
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
