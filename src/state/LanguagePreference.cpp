// The interface language: applied at once, kept on this computer and synchronised with the account.
#include "client/AuthResponse.h"
#include "client/Endpoints.h"
#include "client/Failure.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"
#include "state/StoreFlow.h"

#include <QPointer>
#include <QVariantMap>

namespace kestrin {

namespace languageMessages {
const QString syncFailed = QStringLiteral(
    "Saved on this device. Account sync failed; choose the language again to retry.");
} // namespace languageMessages

namespace {
// The account's language at the service.
struct Preference {
    std::optional<QString> language;
};

// Fires the save's completion however the save task ends.
struct Finish {
    OneShot finished;
    ~Finish() { finished.fire(); }
};
} // namespace

template <> struct json::Decoder<Preference> {
    static Preference decode(const QJsonValue& value) {
        return {json::optional<QString>(json::object(value), QLatin1StringView("language"))};
    }
};

void AppStore::setLocalLanguage(const QString& code) {
    const QString normalized = normalizedLanguageCode(code);
    AppLanguage::selection().setCode(
        supportedLanguages.contains(normalized) ? normalized : QStringLiteral("en"));
    languageDefaults->setValue(AppLanguage::defaultsKey, code);
    if (languageCode != code) {
        languageCode = code;
        Q_EMIT languageChanged(languageCode);
    }
}

std::optional<QString> AppStore::pendingLanguage(const QString& userId) const {
    const QVariant entry = languageDefaults->value(pendingLanguagesKey).toMap().value(userId);
    if (entry.typeId() != QMetaType::QString || !supportedLanguages.contains(entry.toString()))
        return std::nullopt;
    return entry.toString();
}

void AppStore::setPendingLanguage(const std::optional<QString>& code, const QString& userId) {
    const QVariant stored = languageDefaults->value(pendingLanguagesKey);
    QVariantMap pending =
        stored.typeId() == QMetaType::QVariantMap ? stored.toMap() : QVariantMap();
    if (code)
        pending.insert(userId, *code);
    else
        pending.remove(userId);
    languageDefaults->setValue(pendingLanguagesKey, pending);
}

QCoro::Task<> AppStore::setLanguage(QString code) {
    if (!supportedLanguages.contains(code))
        co_return;
    const qint64 revision = ++languageRev;
    const QString userId = currentWorkspace ? currentWorkspace->userId : QString();
    const auto previous = languageSaveTask;
    const StoreTicket ticket = StoreTicket(this).forUser(userId);
    setLocalLanguage(code);
    setLanguageError(QString());
    if (!signedIn || userId.isEmpty())
        co_return;
    setPendingLanguage(code, userId);
    auto own = std::make_shared<LanguageSave>();
    languageSaveTask = own;
    saveLanguage(previous, own, ticket, code, revision);
    QPointer<AppStore> self(this);
    const OneShot finished = own->finished;
    co_await finished;
    if (self && languageRev == revision)
        languageSaveTask.reset();
}

QCoro::Task<> AppStore::saveLanguage(std::shared_ptr<LanguageSave> previous,
                                     std::shared_ptr<LanguageSave> own, StoreTicket ticket,
                                     QString code, qint64 revision) {
    Finish finish{own->finished};
    // One save at a time, in the order the choices were made.
    if (previous) {
        const OneShot before = previous->finished;
        co_await before;
    }
    if (!ticket.current() || own->token.isCancelled() || !signedIn)
        co_return;
    const QJsonObject body{{QStringLiteral("language"), code}};
    auto sent =
        co_await settle(client->request<EmptyResponse>(endpoints::preferences, body, own->token));
    // Only the newest choice reports how its save went.
    if (!ticket.current() || languageRev != revision)
        co_return;
    const QString userId = currentWorkspace->userId;
    if (!sent.failed()) {
        if (pendingLanguage(userId) == code)
            setPendingLanguage(std::nullopt, userId);
    } else if (!isCancellation(sent.failure) && !own->token.isCancelled()) {
        setLanguageError(languageMessages::syncFailed);
    }
}

QCoro::Task<> AppStore::loadLanguage() {
    if (languageSaveTask || !signedIn || !currentWorkspace)
        co_return;
    const QString userId = currentWorkspace->userId;
    if (const auto pending = pendingLanguage(userId)) {
        setLocalLanguage(*pending);
        co_return;
    }
    const StoreTicket ticket = StoreTicket(this).forUser(userId).untilLanguageChoice();
    auto answer =
        co_await settle(client->request<std::optional<Preference>>(endpoints::preferences));
    // A failed load changes nothing: the language on this computer stays.
    if (answer.failed() || !ticket.current() || languageSaveTask)
        co_return;
    const std::optional<Preference>& preference = *answer;
    if (!preference || !preference->language || !supportedLanguages.contains(*preference->language))
        co_return;
    setLocalLanguage(*preference->language);
}

} // namespace kestrin
