/*
 * Loads the languages on offer and saves changes to the signed-in user's profile. LanguageCatalog
 * holds the parsed list; ProfileProvider keeps no copy but passes on the catalog's list and its
 * change signal. Two LoadState members follow the two requests, and their changes are passed on to
 * the provider's listeners as well. After a save the returned user goes to m_auth, which is also
 * where the current values are read from.
 */
#include "features/profile/providers/profile_provider.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/services/api_exception.h"
#include "core/session/auth_provider.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/state/session_scope.h"

#include <QPointer>

using namespace vjson;

// A field for which optString() gives no value becomes an empty string, so an incomplete entry
// still yields a Language.
Language Language::fromJson(const Object &json)
{
    return {optString(json, {"short_code"}).value_or(QString()), optString(json, {"english_name"}).value_or(QString()),
            optString(json, {"original_name"}).value_or(QString())};
}

// Accepts either a bare array or an object holding the array under "data". An object without
// "data" fails the array test and throws. One entry that is not an object rejects the whole list,
// so callers never get part of it.
QList<Language> parseLanguages(const Value &body)
{
    const Value *list = &body;
    if (body.is_object()) {
        if (const Value *data = body.get_object().if_contains("data"))
            list = data;
    }
    if (!list->is_array())
        throw JsonError(std::string("languages: expected a list, got ") + typeName(*list));
    QList<Language> out;
    out.reserve(qsizetype(list->get_array().size()));
    for (const Value &entry : list->get_array()) {
        if (!entry.is_object())
            throw JsonError(std::string("languages: expected objects in the list, got ") + typeName(entry));
        out.append(Language::fromJson(entry.get_object()));
    }
    return out;
}

namespace profile_requests {
ApiRequest languages() { return ApiRequest::get(AppConfig::languagesUrl()); }
// The body carries all four fields, so the caller has to supply the present value of a field that
// is not meant to change.
ApiRequest update(const QString &firstName, const QString &lastName, qint64 gradeLevel, const QString &languageCode)
{
    Object body;
    body["first_name"] = fromQString(firstName);
    body["last_name"] = fromQString(lastName);
    body["grade_level"] = gradeLevel;
    body["language_code"] = fromQString(languageCode);
    return ApiRequest::put(AppConfig::updateProfileUrl(), std::move(body));
}
} // namespace profile_requests

QCoro::Task<void> LanguageCatalog::load()
{
    // The catalog may be destroyed while the request is under way; this pointer is then null, and
    // the members are left alone.
    QPointer<LanguageCatalog> self(this);
    const Value body = co_await sendRequest(profile_requests::languages());
    // Parsed into a local list first: if this throws, m_languages keeps its earlier content and
    // nobody is notified.
    QList<Language> parsed = parseLanguages(body);
    if (!self)
        co_return;
    m_languages = std::move(parsed);
    notifyListeners();
}

ProfileProvider::ProfileProvider(AuthProvider &auth, QObject *parent) : Notifier(parent), m_auth(auth)
{
    // Without a catalog at construction there is nothing to connect, and a later one is not picked
    // up by this connection.
    if (LanguageCatalog *catalog = provider<LanguageCatalog>())
        connect(catalog, &Notifier::changed, this, &ProfileProvider::notifyListeners);
    // Screens follow the provider: every step of both loads is a change of it.
    for (LoadState *state : {&m_updateState, &m_languagesState})
        connect(state, &Notifier::changed, this, [this] { notifyListeners(); });
}

const QList<Language> &ProfileProvider::languages() const
{
    // The function returns a reference, so the empty case needs a list that outlives the call.
    static const QList<Language> none;
    const LanguageCatalog *catalog = provider<LanguageCatalog>();
    return catalog ? catalog->languages() : none;
}

std::optional<QString> ProfileProvider::error() const
{
    // The order decides which error is reported: when both loads have failed, the update's comes
    // first.
    for (const LoadState *state : {&m_updateState, &m_languagesState})
        if (state->phase() == LoadState::Phase::failed)
            return state->error();
    return std::nullopt;
}

QCoro::Task<void> ProfileProvider::loadLanguages()
{
    LanguageCatalog *catalog = provider<LanguageCatalog>();
    if (!catalog)
        co_return;
    // The list is the catalog's; this state only says how its load went.
    QCoro::Task<bool> loading = m_languagesState.run(catalog->load(), [] { return true; });
    // The bool is dropped here; how the load went is read from m_languagesState.
    co_await std::move(loading);
}

QCoro::Task<bool> ProfileProvider::updateProfile(QString firstName, QString lastName, std::optional<qint64> gradeLevel,
                                                 std::optional<QString> languageCode)
{
    // With nobody signed in there is no request, and m_updateState stays untouched.
    if (!m_auth.user())
        co_return false;
    // Read only while the request is built, before the coroutine waits. An omitted grade level or
    // language falls back to the user's current one.
    const User &user = *m_auth.user();
    const ApiRequest request = profile_requests::update(firstName, lastName, gradeLevel.value_or(user.gradeLevel),
                                                        languageCode.value_or(user.languageCode));
    auto apply = [this](Value answer) {
        // Saved only when the answer says so in as many words; anything else is a refusal.
        const Object *o = answer.is_object() ? &answer.get_object() : nullptr;
        if (!o || !isTrue(*o, "success")) {
            // The server's own message is preferred; a missing one, or one that is not a string,
            // gives way to the translated general text.
            const Value *message = o ? o->if_contains("message") : nullptr;
            throw ApiException(message && message->is_string()
                                   ? toQString(message->get_string())
                                   : AppLocalizations::current().get(u"failed_update_profile"));
        }
        // The user object is optional: without it the save still succeeds, and m_auth keeps the
        // user it has.
        if (const Value *u = o->if_contains("user"); u && u->is_object())
            m_auth.updateUserFromResponse(u->get_object());
        return true;
    };
    // Named, not a temporary of the awaited expression: g++ 12 destroys such temporaries twice.
    QCoro::Task<bool> saving = m_updateState.run(sendRequest(request), std::move(apply));
    co_return co_await std::move(saving);
}
