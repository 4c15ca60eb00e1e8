#include "design/InputHolder.h"

#include <QWidget>

namespace kestrin {

namespace {
InputHolderLookup& inputHolderLookup() {
    static InputHolderLookup lookup = nullptr;
    return lookup;
}
} // namespace

void answerInputHolder(InputHolderLookup lookup) {
    inputHolderLookup() = lookup;
}

QWidget* inputHolderOver(QWidget* window) {
    const InputHolderLookup lookup = inputHolderLookup();
    return lookup && window ? lookup(window) : nullptr;
}

bool inputHeldAwayFrom(const QWidget* widget) {
    if (!widget)
        return false;
    const QWidget* holder = inputHolderOver(widget->window());
    return holder && holder != widget && !holder->isAncestorOf(widget);
}

} // namespace kestrin
