#include "design/WebPage.h"

#include <QDesktopServices>

namespace kestrin {

namespace {
WebPageOpener& opener() {
    static WebPageOpener current;
    return current;
}
} // namespace

void openWebPage(const QUrl& url) {
    if (opener())
        opener()(url);
    else
        QDesktopServices::openUrl(url);
}

WebPageOpener setWebPageOpener(WebPageOpener replacement) {
    WebPageOpener previous = std::move(opener());
    opener() = std::move(replacement);
    return previous;
}

} // namespace kestrin
