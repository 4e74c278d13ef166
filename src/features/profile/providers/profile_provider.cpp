#include "features/profile/providers/profile_provider.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/services/api_service.h"
#include "core/session/auth_provider.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/state/session_scope.h"

#include <QPointer>

using namespace vjson;

Language Language::fromJson(const Object &json)
{
    return {optString(json, {"short_code"}).value_or(QString()), optString(json, {"english_name"}).value_or(QString()),
            optString(json, {"original_name"}).value_or(QString())};
}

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

QCoro::Task<void> LanguageCatalog::load()
{
    QPointer<LanguageCatalog> self(this);
    const Value body = co_await apiService().get(AppConfig::languagesUrl());
    QList<Language> parsed = parseLanguages(body);
    if (!self)
        co_return;
    m_languages = std::move(parsed);
    notifyListeners();
}

ProfileProvider::ProfileProvider(AuthProvider &auth, QObject *parent) : Notifier(parent), m_auth(auth)
{
    if (LanguageCatalog *catalog = provider<LanguageCatalog>())
        connect(catalog, &Notifier::changed, this, &ProfileProvider::notifyListeners);
}

const QList<Language> &ProfileProvider::languages() const
{
    static const QList<Language> none;
    const LanguageCatalog *catalog = provider<LanguageCatalog>();
    return catalog ? catalog->languages() : none;
}

QCoro::Task<void> ProfileProvider::loadLanguages()
{
    LanguageCatalog *catalog = provider<LanguageCatalog>();
    if (!catalog)
        co_return;
    QPointer<ProfileProvider> self(this);
    try {
        QCoro::Task<void> loading = catalog->load();
        co_await std::move(loading);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        m_error = errorText(e);
        notifyListeners();
    }
}

QCoro::Task<bool> ProfileProvider::updateProfile(QString firstName, QString lastName, std::optional<qint64> gradeLevel,
                                                 std::optional<QString> languageCode)
{
    if (!m_auth.user())
        co_return false;
    QPointer<ProfileProvider> self(this);
    m_isLoading = true;
    m_error.reset();
    notifyListeners();

    const User &user = *m_auth.user();
    Object body;
    body["first_name"] = fromQString(firstName);
    body["last_name"] = fromQString(lastName);
    body["grade_level"] = gradeLevel.value_or(user.gradeLevel);
    body["language_code"] = fromQString(languageCode.value_or(user.languageCode));
    try {
        const Value answer = co_await apiService().put(AppConfig::updateProfileUrl(), std::move(body));
        if (!self)
            co_return false;
        const Object *o = answer.is_object() ? &answer.get_object() : nullptr;
        if (o && isTrue(*o, "success")) {
            if (const Value *u = o->if_contains("user"); u && u->is_object())
                m_auth.updateUserFromResponse(u->get_object());
            m_isLoading = false;
            notifyListeners();
            co_return true;
        }
        const Value *message = o ? o->if_contains("message") : nullptr;
        m_error = message && message->is_string() ? toQString(message->get_string())
                                                  : AppLocalizations::current().get(u"failed_update_profile");
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        m_error = errorText(e);
    }
    m_isLoading = false;
    notifyListeners();
    co_return false;
}
