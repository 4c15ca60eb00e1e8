// The interface language: applied at once, kept on this computer and synchronised with the account.
#include "client/AuthResponse.h"
#include "state/AppLanguage.h"
#include "state/AppStore.h"

#include <QPointer>
#include <QVariantMap>

namespace kestrin {

namespace languageMessages {
const QString syncFailed =
    QStringLiteral("Saved on this device. Account sync failed; choose the language again to retry.");
} // namespace languageMessages

namespace {
// The account's language at the service.
struct Preference {
    std::optional<QString> language;
};

bool isCancellation(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (const TransportError& failure) {
        return failure.isCancellation();
    } catch (...) {
    }
    return false;
}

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
    AppLanguage::selection().setCode(supportedLanguages.contains(normalized) ? normalized : QStringLiteral("en"));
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
    QVariantMap pending = stored.typeId() == QMetaType::QVariantMap ? stored.toMap() : QVariantMap();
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
    const qint64 noted = epoch;
    setLocalLanguage(code);
    setLanguageError(QString());
    if (!signedIn || userId.isEmpty())
        co_return;
    setPendingLanguage(code, userId);
    auto own = std::make_shared<LanguageSave>();
    languageSaveTask = own;
    saveLanguage(previous, own, noted, userId, code, revision);
    QPointer<AppStore> self(this);
    const OneShot finished = own->finished;
    co_await finished;
    if (self && languageRev == revision)
        languageSaveTask.reset();
}

QCoro::Task<> AppStore::saveLanguage(std::shared_ptr<LanguageSave> previous, std::shared_ptr<LanguageSave> own,
                                     qint64 notedEpoch, QString userId, QString code, qint64 revision) {
    Finish finish{own->finished};
    QPointer<AppStore> self(this);
    if (previous) {
        const OneShot before = previous->finished;
        co_await before;
    }
    if (!self || epoch != notedEpoch || own->token.isCancelled() || !sameUser(userId) || !signedIn)
        co_return;
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/preferences");
        const QJsonObject body{{QStringLiteral("language"), code}};
        co_await client->request<EmptyResponse>(path, body, own->token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || languageRev != revision || epoch != notedEpoch || !sameUser(userId))
        co_return;
    if (!failure) {
        if (pendingLanguage(userId) == code)
            setPendingLanguage(std::nullopt, userId);
    } else if (!isCancellation(failure) && !own->token.isCancelled()) {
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
    const qint64 revision = languageRev;
    const qint64 noted = epoch;
    QPointer<AppStore> self(this);
    std::optional<Preference> preference;
    try {
        const QString path = QStringLiteral("/api/preferences");
        std::optional<Preference> answer = co_await client->request<std::optional<Preference>>(path);
        preference = std::move(answer);
    } catch (...) {
        co_return;
    }
    if (!self || !preference || !preference->language || !supportedLanguages.contains(*preference->language))
        co_return;
    if (!sameUser(userId) || epoch != noted || languageRev != revision || languageSaveTask)
        co_return;
    setLocalLanguage(*preference->language);
}

} // namespace kestrin
