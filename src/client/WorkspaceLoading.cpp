// The paged workspace load of API: pages are fetched one after the other, decoded off the main
// thread, checked against each other and merged.

#include "client/API.h"
#include "client/Endpoints.h"
#include "client/Text.h"
#include "client/TextKey.h"

#include <QSet>
#include <QStringList>

namespace kestrin {

namespace {

constexpr qint64 totalLimit = 64 * 1024 * 1024;
constexpr int pageLimit = 1000;
constexpr qsizetype cursorLimit = 8192;

// A failure's text, and its cause alone (APIError::cause).
struct WorkspaceFailureText {
    QString whole;
    QString cause;
};

APIError workspaceFailure(const WorkspaceFailureText& text) {
    return APIError(0, text.whole, text.cause);
}

const WorkspaceFailureText notAdvancing{
    QStringLiteral("Workspace history did not advance. Please retry."),
    QString::fromUtf8(LKey("Workspace history did not advance."))};
const WorkspaceFailureText tooLarge{
    QStringLiteral("Workspace history is too large to load safely. Please contact support."),
    QString::fromUtf8(LKey("Workspace history is too large to load safely."))};
const WorkspaceFailureText undecodable{
    QStringLiteral("kestrin returned an unexpected workspace response. Please retry."),
    QString::fromUtf8(LKey("kestrin returned an unexpected workspace response."))};
const QString accessChanged =
    QStringLiteral("Your workspace access changed. Sign in again to refresh it.");
const WorkspaceFailureText incomplete{
    QStringLiteral("Workspace history is incomplete. Please retry."),
    QString::fromUtf8(LKey("Workspace history is incomplete."))};
const WorkspaceFailureText unverified{
    QStringLiteral("Workspace history could not be verified. Please retry."),
    QString::fromUtf8(LKey("Workspace history could not be verified."))};
const WorkspaceFailureText badContinuation{
    QStringLiteral("Workspace history continuation could not be verified. Please retry."),
    QString::fromUtf8(LKey("Workspace history continuation could not be verified."))};
const WorkspaceFailureText unfinished{
    QStringLiteral("Workspace history could not finish loading. Please retry."),
    QString::fromUtf8(LKey("Workspace history could not finish loading."))};

bool validScope(const QString& scope) {
    if (scope.size() != 64)
        return false;
    return std::all_of(scope.cbegin(), scope.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

bool validCursor(const QString& cursor) {
    if (cursor.isEmpty() || cursor.size() > cursorLimit)
        return false;
    return std::all_of(cursor.cbegin(), cursor.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    });
}

std::optional<Workspace> decodePage(const QByteArray& body) {
    try {
        return json::decodeDocument<Workspace>(body);
    } catch (...) {
        return std::nullopt;
    }
}

// The loop over the pages; every failure is thrown, the session is left to the caller.
QCoro::Task<Workspace> loadPages(QPointer<API> self, qint64 noted, CancelToken token) {
    QSet<QString> requested;
    std::optional<Workspace> merged;
    QString path = endpoints::workspaceHistory;
    std::optional<QString> previousScope;
    qint64 total = 0;
    int followed = 0;
    for (;;) {
        token.throwIfCancelled();
        if (!self || self->generation != noted)
            throw CancellationError();
        if (requested.contains(path))
            throw workspaceFailure(notAdvancing);
        requested.insert(path);

        auto fetching = self->data(path, {}, {}, {}, {}, {}, token);
        const QByteArray body = co_await fetching;
        total += body.size();
        if (total > totalLimit)
            throw workspaceFailure(tooLarge);

        // A cancellation around decoding counts as an unexpected answer.
        if (token.isCancelled())
            throw workspaceFailure(undecodable);
        auto decoding = QtConcurrent::run(decodePage, body);
        std::optional<Workspace> page = co_await decoding;
        if (!page || token.isCancelled())
            throw workspaceFailure(undecodable);
        if (!self || self->generation != noted)
            throw CancellationError();

        if (merged && page->userId != merged->userId)
            throw APIError(409, accessChanged);
        if (!page->history) {
            if (!merged)
                co_return std::move(*page);
            throw workspaceFailure(incomplete);
        }
        const WorkspaceHistory history = *page->history;
        if (!validScope(history.scope))
            throw workspaceFailure(unverified);
        if (previousScope && *previousScope != history.scope)
            throw APIError(409, accessChanged);
        if (history.complete == history.next.has_value())
            throw workspaceFailure(incomplete);

        if (!merged) {
            merged = std::move(*page);
        } else {
            for (auto it = page->recordings.begin(); it != page->recordings.end(); ++it)
                merged->recordings[it.key()].append(std::move(it.value()));
            merged->history = history;
        }

        if (history.complete)
            co_return std::move(*merged);
        if (!validWorkspaceHistoryContinuation(*history.next))
            throw workspaceFailure(badContinuation);
        if (followed == pageLimit - 1)
            throw workspaceFailure(unfinished);
        previousScope = history.scope;
        path = *history.next;
        ++followed;
    }
}

} // namespace

bool validWorkspaceHistoryContinuation(const QString& path) {
    const QString prefix = endpoints::workspace + u'?';
    if (!path.startsWith(prefix) || path.contains(u'\\'))
        return false;
    const QUrl reference(path, QUrl::StrictMode);
    if (!reference.isValid() || !reference.scheme().isEmpty() || !reference.host().isEmpty() ||
        reference.hasFragment() || reference.path(QUrl::FullyEncoded) != endpoints::workspace)
        return false;
    // Items as written, split at "&" (empty ones included) and at the first "=" of each.
    struct Item {
        QString name;
        std::optional<QString> value;
    };
    QList<Item> items;
    for (const auto& pair : path.mid(prefix.size()).split(u'&')) {
        const auto equals = pair.indexOf(u'=');
        const auto decoded = [](const QString& part) {
            return text::fromPercentEncoding(part.toUtf8());
        };
        if (equals < 0)
            items.append({decoded(pair), std::nullopt});
        else
            items.append({decoded(pair.left(equals)), decoded(pair.mid(equals + 1))});
    }
    if (items.size() != 2)
        return false;
    const auto isHistory = [](const Item& item) {
        return item.name == u"history" && item.value == QStringLiteral("1");
    };
    if (isHistory(items[0]) == isHistory(items[1]))
        return false;
    const auto cursorItem = items[0].name == u"historyCursor"   ? &items[0]
                            : items[1].name == u"historyCursor" ? &items[1]
                                                                : nullptr;
    return cursorItem && cursorItem->value && validCursor(*cursorItem->value);
}

QCoro::Task<Workspace> API::workspace(CancelToken token) {
    QPointer<API> self(this);
    const qint64 noted = generation;
    std::exception_ptr refused;
    try {
        Workspace result = co_await loadPages(self, noted, token);
        co_return result;
    } catch (const APIError& error) {
        if (error.status != 403 && error.status != 409)
            throw;
        refused = std::current_exception();
    }
    // Forbidden or conflicting: the session ends, unless another flow already ended it.
    if (!self || self->generation != noted)
        throw CancellationError();
    const std::exception_ptr clearFailure = self->endSession();
    std::rethrow_exception(clearFailure ? clearFailure : refused);
}

} // namespace kestrin
