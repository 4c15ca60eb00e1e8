#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace kestrin {

// Opens a web page of the service or the product website in the default browser.
void openWebPage(const QUrl& url);

// Replaces what openWebPage does (tests record the addresses instead of starting a browser);
// an empty opener brings back the browser. Returns the opener it replaced.
using WebPageOpener = std::function<void(const QUrl&)>;
WebPageOpener setWebPageOpener(WebPageOpener opener);

} // namespace kestrin
