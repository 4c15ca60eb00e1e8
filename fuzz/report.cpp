// The season report answer (GET "/api/onboarding", which may be null), then the questionnaire's
// checks over the answers it holds.

#include "FuzzInput.h"

#include "client/Questionnaire.h"
#include "client/Report.h"

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    const auto answer = json::decodeOrNothing<std::optional<ReportResponse>>(bytes);
    if (!answer || !*answer || !(*answer)->report)
        return 0;
    const Report& report = *(*answer)->report;
    for (const auto& step : questions(report.role))
        validAnswers(step, report.answers);
    return 0;
}
