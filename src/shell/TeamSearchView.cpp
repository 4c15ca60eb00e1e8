/*
 * Shows one fixed line of text in a vertical column and holds the team choice the host passes in;
 * setSelected stores the new choice and emits selectedChanged every time, even when it equals the
 * old one.
 */
#include "shell/TeamSearchView.h"

#include "design/LText.h"

#include <QVBoxLayout>

namespace kestrin {

TeamSearchView::TeamSearchView(AppStore* store, std::optional<TeamChoice> selected, QWidget* parent)
    : QWidget(parent), choice(std::move(selected)) {
    Q_UNUSED(store);
    setObjectName(QStringLiteral("TeamSearchView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new LText("This section arrives in a later version of kestrin.", this));
}

void TeamSearchView::setSelected(std::optional<TeamChoice> team) {
    choice = std::move(team);
    Q_EMIT selectedChanged();
}

} // namespace kestrin
