// The details a coach reads about a team member, then what the panel derives from them: each
// note's video link (only a well-formed "https" address with a host and no user is offered), each
// planned session's line, each report answer's label; and the request path built from a member's
// id, which never gains another query item, a fragment or a path, and gives the id back.

#include "FuzzInput.h"

#include "client/Text.h"
#include "client/Urls.h"
#include "federation/model/CompleteAthleteResponse.h"

#include <QLocale>

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz::bytes(data, size);
    if (const auto detail = json::decodeOrNothing<CompleteAthleteResponse>(input)) {
        for (const auto& note : detail->notes) {
            if (const auto url = noteLinkURL(note.video_url)) {
                // Whatever the link, the host it opens is the one written after "https://".
                const QString written = note.video_url.mid(8);
                if (!url->isValid() || url->scheme() != u"https" || url->host().isEmpty() ||
                    !url->userInfo().isEmpty() || !note.video_url.startsWith(u"https://") ||
                    written.section(u'/', 0, 0)
                        .section(u'?', 0, 0)
                        .section(u'#', 0, 0)
                        .contains(u'@'))
                    __builtin_trap();
            }
        }
        for (const auto& plan : detail->plans) {
            plannedSessionLine(
                plan, [](const QString& text) { return text; }, QLocale(QLocale::German));
            plannedSessionConfirmed(plan, plan.athletes.value(0));
        }
        if (detail->report) {
            for (const QString& key : detail->report->answers.keys())
                athleteAnswerLabel(key);
        }
    }

    const QString id = text::fromUtf8(input);
    fuzz::checkEncodedId(athleteDetailPath(id), QStringLiteral("/api/athlete-detail?athlete="), id);
    return 0;
}
