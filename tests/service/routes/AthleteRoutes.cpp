// The demo athlete's own training: two seasons of recordings in place of the generated ones, so
// that the athlete's overview, history and profile show a realistic season.
#include "DemoRoutes.h"

namespace kestrin::test {

namespace {

class AthleteRoutes final : public DemoRoutes {
public:
    QString fixture() const override { return QStringLiteral("athlete.json"); }

    void load(const QJsonObject& fixture, DemoState& state) override {
        const auto recordings = fixture.value("recordings").toObject();
        for (auto it = recordings.begin(); it != recordings.end(); ++it)
            state.recordings.insert(it.key(), it.value().toArray());
    }

    // Nothing of its own to answer: the recordings travel in the workspace.
    std::optional<Reply> handle(const RecordedRequest& request, const QString& userId,
                                DemoState& state) override {
        Q_UNUSED(request);
        Q_UNUSED(userId);
        Q_UNUSED(state);
        return std::nullopt;
    }
};

} // namespace

KESTRIN_DEMO_ROUTES(AthleteRoutes)

} // namespace kestrin::test
