#include "core/session/auth_provider.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/router/routes.h"
#include "core/services/api_service.h"
#include "core/services/storage_service.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"

#include <QPointer>

using namespace vjson;

namespace {

// The text of any failure as the user sees it: an ApiException's message, a parse error's reason.
QString failureText(const std::exception &e)
{
    if (auto *api = dynamic_cast<const ApiException *>(&e))
        return api->message();
    return QString::fromUtf8(e.what());
}

void logLine(const QString &line) { qCDebug(lcAuth, "%s", qUtf8Printable(line)); }
void logProblem(const QString &line) { qCWarning(lcAuth, "%s", qUtf8Printable(line)); }

// Storage writes that nobody waits for still need an owner until they finish.
void detach(QCoro::Task<void> task, QObject *context)
{
    startDetached(std::move(task), context, QStringLiteral("Saving the session"));
}

} // namespace

AuthProvider::AuthProvider(StorageService &storage, QObject *parent) : Notifier(parent), m_storage(storage)
{
    // First among the listeners: the router and the screens that react to a change already find
    // the new user's scope, and never the old one.
    connect(this, &Notifier::changed, this, &AuthProvider::followUser);
    QPointer<AuthProvider> self(this);
    apiService().setOnSessionCookieChanged([self](const std::optional<QString> &cookie) {
        if (!self)
            return;
        if (cookie)
            detach(self->m_storage.setSessionCookie(*cookie), self);
        else
            detach(self->m_storage.deleteSessionCookie(), self);
    });
    apiService().setOnSessionRefused([self] {
        if (self)
            startDetached(self->endRefusedSession(), self, QStringLiteral("Ending a refused session"));
    });
}

AuthProvider::~AuthProvider()
{
    // The program closes; the user stays signed in for the next start.
    if (m_session)
        m_session->end(SessionScope::Ending::programCloses);
}

SessionScope *AuthProvider::session()
{
    followUser(); // a user record set a moment ago, before its change was announced
    return m_session;
}

void AuthProvider::followUser()
{
    const std::optional<qint64> id = m_user ? std::optional<qint64>(m_user->id) : std::nullopt;
    if (m_session && id == m_session->userId())
        return;
    const bool serverEnded = std::exchange(m_serverEndsSession, false) && !id;
    if (SessionScope *old = std::exchange(m_session, nullptr)) {
        // A session the server ended is not the user leaving: what is kept for the user (exam
        // answers on disk, drafts) waits for the same user's next sign-in.
        old->end(serverEnded ? SessionScope::Ending::serverEnded : SessionScope::Ending::userLeaves);
        // Pages that still point at its providers are deleted later in this turn of the event loop;
        // the scope goes after them: the queued call posts its deletion behind theirs.
        QMetaObject::invokeMethod(
            old, [old] { old->deleteLater(); }, Qt::QueuedConnection);
    }
    if (id)
        m_session = new SessionScope(*this, *id, this);
}

QString AuthProvider::roleHome() const { return routes::roleHome(role()); }

void AuthProvider::storeUser() { m_storage.setUserData(QString::fromStdString(serialize(m_user->toJson()))); }

QCoro::Task<void> AuthProvider::init()
{
    m_isLoading = true;
    notifyListeners();
    try {
        const std::optional<QString> token = co_await m_storage.getAuthToken();
        const std::optional<QString> cookie = co_await m_storage.getSessionCookie();
        m_userKind = m_storage.getUserKind();
        const std::optional<QString> userData = m_storage.getUserData();
        if (!userData) {
            // Credentials without a user record are left over from a sign-out whose secret-store
            // delete failed: they belong to nobody, so they are forgotten, never sent.
            m_status = AuthStatus::unauthenticated;
            if (token || cookie)
                co_await forgetOrphanedCredentials(token.has_value(), cookie.has_value());
        } else if (!token && !cookie) {
            m_status = AuthStatus::unauthenticated;
        } else {
            const QByteArray utf8 = userData->toUtf8();
            const Value decoded = parse(std::string_view(utf8.constData(), std::size_t(utf8.size())));
            if (!decoded.is_object())
                throw JsonError("saved user record: expected map, got " + std::string(typeName(decoded)));
            m_user = User::fromJson(decoded.get_object());
            // Loaded only once they have a user to belong to.
            if (token)
                apiService().setToken(token);
            if (cookie)
                apiService().setCookie(cookie);
            co_await checkAuthStatus();
        }
    } catch (const std::exception &e) {
        m_status = AuthStatus::unauthenticated;
        m_error = failureText(e);
    }
    m_isLoading = false;
    notifyListeners();
}

QCoro::Task<void> AuthProvider::forgetOrphanedCredentials(bool token, bool cookie)
{
    // Each delete is tried even when the other fails; a failure leaves the value for the next start.
    try {
        if (token)
            co_await m_storage.deleteAuthToken();
    } catch (const std::exception &e) {
        logProblem(QStringLiteral("[auth] Could not delete the saved token: ") + failureText(e));
    }
    try {
        if (cookie)
            co_await m_storage.deleteSessionCookie();
    } catch (const std::exception &e) {
        logProblem(QStringLiteral("[auth] Could not delete the saved session cookie: ") + failureText(e));
    }
}

QCoro::Task<void> AuthProvider::checkAuthStatus()
{
    bool confirmed = false;
    try {
        const Value answer = co_await apiService().get(AppConfig::appMeUrl());
        if (answer.is_object() && isTrue(answer.get_object(), "success")) {
            const Object &o = answer.get_object();
            if (const Object *userJson = optObject(o, {"user"})) {
                m_user = User::fromJson(*userJson);
                if (auto kind = optString(o, {"user_kind"}))
                    m_userKind = kind;
                m_status = AuthStatus::authenticated;
                storeUser();
                m_storage.setUserId(m_user->id);
                if (m_userKind)
                    m_storage.setUserKind(*m_userKind);
                m_storage.setUserRole(m_user->role);
                confirmed = true;
            }
        }
    } catch (const std::exception &) {
        confirmed = false;
    }
    if (!confirmed) {
        m_serverEndsSession = true;
        try {
            co_await clearSession();
        } catch (const std::exception &e) {
            logProblem(QStringLiteral("[auth] Could not clear the saved session: ") + failureText(e));
        }
    }
    notifyListeners();
}

QCoro::Task<bool> AuthProvider::login(QString username, QString password)
{
    m_isLoading = true;
    m_error.reset();
    notifyListeners();
    try {
        Object body;
        body["username"] = fromQString(username);
        body["password"] = fromQString(password);
        body["device"] = "windows";
        const Value answer = co_await apiService().post(AppConfig::appLoginUrl(), Value(std::move(body)));
        const Object *o = answer.is_object() ? &answer.get_object() : nullptr;
        const Object *userJson = o ? optObject(*o, {"user"}) : nullptr;
        if (userJson) {
            User user = User::fromJson(*userJson);
            std::optional<QString> kind = optString(*o, {"user_kind"});
            m_user = std::move(user);
            m_userKind = kind.value_or(QStringLiteral("student"));
            m_status = AuthStatus::authenticated;
            const Value *token = o->if_contains("token");
            if (token && token->is_string() && !token->get_string().empty()) {
                const QString t = toQString(token->get_string());
                apiService().setToken(t);
                co_await m_storage.setAuthToken(t);
            }
            storeUser();
            m_storage.setUserId(m_user->id);
            m_storage.setUserKind(*m_userKind);
            m_storage.setUserRole(m_user->role);
            if (!m_user->languageCode.isEmpty())
                m_storage.setLanguage(m_user->languageCode);
            m_isLoading = false;
            notifyListeners();
            co_return true;
        }
        const Value *message = o ? o->if_contains("message") : nullptr;
        m_error = message && message->is_string() ? toQString(message->get_string()) : QStringLiteral("Login failed");
        m_status = AuthStatus::unauthenticated;
    } catch (const std::exception &e) {
        m_error = failureText(e);
        m_status = AuthStatus::unauthenticated;
    }
    m_isLoading = false;
    notifyListeners();
    co_return false;
}

QCoro::Task<bool> AuthProvider::registerUser(RegisterRequest r)
{
    m_isLoading = true;
    m_error.reset();
    notifyListeners();
    try {
        Object body;
        body["username"] = fromQString(r.username);
        body["email"] = fromQString(r.email);
        body["password"] = fromQString(r.password);
        body["first_name"] = fromQString(r.firstName);
        body["last_name"] = fromQString(r.lastName);
        body["grade_level"] = r.gradeLevel;
        body["language_code"] = fromQString(r.languageCode);
        const Value answer = co_await apiService().post(AppConfig::registerUrl(), Value(std::move(body)));
        const Object *o = answer.is_object() ? &answer.get_object() : nullptr;
        if (o && (isTrue(*o, "success") || has(*o, "user")))
            co_return co_await login(r.username, r.password);
        const Value *message = o ? o->if_contains("message") : nullptr;
        m_error = message && message->is_string() ? toQString(message->get_string())
                                                  : QStringLiteral("Registration failed");
    } catch (const std::exception &e) {
        m_error = failureText(e);
    }
    m_isLoading = false;
    notifyListeners();
    co_return false;
}

QCoro::Task<void> AuthProvider::logout()
{
    m_isLoading = true;
    notifyListeners();
    try {
        co_await apiService().post(AppConfig::appLogoutUrl());
    } catch (const std::exception &) {
        // Signing out locally must not depend on the server.
    }
    try {
        co_await clearSession();
    } catch (const std::exception &e) {
        logProblem(QStringLiteral("[auth] Could not clear the saved session: ") + failureText(e));
    }
    m_isLoading = false;
    notifyListeners();
}

QCoro::Task<void> AuthProvider::endRefusedSession()
{
    // The server no longer knows this session (it was restarted, or the token was revoked): every
    // further request would fail the same way, so the user is signed out at once, with a message
    // the sign-in screen shows. Several requests refused together end it once. While a sign-in,
    // restore or sign-out is under way that operation decides the state itself.
    if (!isSignedIn() || m_isLoading)
        co_return;
    qCInfo(lcAuth, "[auth] The server refused the session; signing out");
    m_serverEndsSession = true;
    try {
        co_await clearSession();
    } catch (const std::exception &e) {
        logProblem(QStringLiteral("[auth] Could not clear the saved session: ") + failureText(e));
    }
    m_error = AppLocalizations::current().get(u"session_ended");
    notifyListeners();
}

QCoro::Task<void> AuthProvider::clearSession()
{
    m_user.reset();
    m_userKind.reset();
    m_status = AuthStatus::unauthenticated;
    // Credentials leave memory even when the store fails to forget them.
    struct ResetCredentials {
        ~ResetCredentials()
        {
            apiService().setCookie(std::nullopt);
            apiService().setToken(std::nullopt);
        }
    } reset;
    co_await m_storage.clearSession();
}

QCoro::Task<bool> AuthProvider::updateLanguage(QString languageCode)
{
    if (!m_user)
        co_return false;
    try {
        const QString address = m_userKind == QLatin1String("educational") ? AppConfig::eduProfileLanguageUrl()
                                                                           : AppConfig::userLanguageUrl(m_user->id);
        Object body;
        body["language_code"] = fromQString(languageCode);
        const Value answer = co_await apiService().put(address, std::move(body));
        logLine(QStringLiteral("Response: ") + textForm(answer));
        const Object *o = answer.is_object() ? &answer.get_object() : nullptr;
        if (o && isTrue(*o, "success")) {
            if (!m_user) // signed out while waiting
                co_return false;
            m_user = m_user->copyWith(languageCode);
            storeUser();
            m_storage.setLanguage(languageCode);
            logLine(QStringLiteral("Language updated successfully in AuthProvider"));
            notifyListeners();
            co_return true;
        }
        const Value *message = o ? o->if_contains("message") : nullptr;
        m_error = message && message->is_string() ? toQString(message->get_string())
                                                  : QStringLiteral("Failed to update language");
        logLine(QStringLiteral("Language update failed: ") + *m_error);
    } catch (const std::exception &e) {
        m_error = failureText(e);
        logLine(QStringLiteral("Language update error: ") + *m_error);
    }
    co_return false;
}

void AuthProvider::setUserForTesting(User user)
{
    m_user = std::move(user);
    m_status = AuthStatus::authenticated;
    notifyListeners();
}

void AuthProvider::updateUserFromResponse(const Object &userJson)
{
    if (!m_user)
        return;
    m_user = User::fromJson(userJson);
    storeUser();
    if (auto code = optString(userJson, {"language_code"}))
        m_storage.setLanguage(*code);
    notifyListeners();
}
