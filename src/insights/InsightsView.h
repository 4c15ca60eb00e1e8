#pragma once

#include "state/AppStore.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace kestrin {

// The "Your progress" section: an athlete's training and race insights.
class InsightsView : public QWidget {
    Q_OBJECT
public:
    // No `athleteId`: the signed-in user's own insights. `initialSeason` is a season start year.
    InsightsView(std::optional<QString> athleteId, bool initiallyExpanded,
                 std::optional<int> initialSeason, AppStore* store, QWidget* parent = nullptr);
};

} // namespace kestrin
