#pragma once

#include "design/SectionScreen.h"

#include <QString>

#include <optional>

namespace kestrin {

class AppStore;

// The "Your progress" section: an athlete's training and race insights.
class InsightsView : public SectionScreen {
    Q_OBJECT
public:
    // No `athleteId`: the signed-in user's own insights. `initialSeason` is a season start year.
    InsightsView(std::optional<QString> athleteId, bool initiallyExpanded,
                 std::optional<int> initialSeason, AppStore* store, QWidget* parent = nullptr);
};

} // namespace kestrin
