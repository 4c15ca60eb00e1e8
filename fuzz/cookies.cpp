// Cookie intake: the input as the value of Set-Cookie fields of a reply, then as the saved
// cookie text.

#include "FuzzInput.h"

#include "client/Cookie.h"

using namespace kestrin;

namespace {
const QUrl& replyURL() {
    static const QUrl url(QStringLiteral("https://app.kestrin.example/api/auth/sign-in"));
    return url;
}
const QDateTime& now() {
    static const QDateTime time(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    return time;
}

void use(const QList<Cookie>& jar) {
    cookies::header(cookies::select(jar, replyURL(), now()));
    savedCookies::decode(savedCookies::encode(jar));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytes(data, size);
    QList<Cookie> jar;
    cookies::intake(jar, {{"Set-Cookie", bytes}}, replyURL(), now());
    use(jar);
    if (const auto saved = savedCookies::decode(bytes))
        use(*saved);
    return 0;
}
