#pragma once
// The one JSON-over-HTTP client. Adds the JSON headers, the session cookie and the bearer token,
// limits each request in time, keeps the session cookie current from set-cookie headers, retries
// once when a stale cookie is rejected, and turns every failure into an ApiException.
#include "core/json/json.h"
#include "core/services/api_exception.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Ordered, so that the address reads the same way as it was written by the caller.
using QueryParams = QList<QPair<QString, QString>>;
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

class ApiService : public QObject {
    Q_OBJECT
public:
    explicit ApiService(QObject *parent = nullptr);
    ~ApiService() override;

    QCoro::Task<vjson::Value> get(QString address, QueryParams queryParams = {});
    QCoro::Task<vjson::Value> post(QString address, std::optional<vjson::Value> body = std::nullopt);
    QCoro::Task<vjson::Value> put(QString address, vjson::Object body);
    QCoro::Task<vjson::Value> del(QString address);
    // Streams every file from disk as a part named "files"; fields become text parts.
    QCoro::Task<vjson::Value> postMultipart(QString address, QueryParams fields, QStringList filePaths);
    // Only reachable from tests: any method other than the four above is refused.
    QCoro::Task<vjson::Value> send(QByteArray method, QString address, std::optional<vjson::Value> body = std::nullopt,
                                   QueryParams queryParams = {}, bool isRetry = false);

    // Content-Type, Accept, then Cookie and Authorization when set.
    HeaderList headersWithAuth() const;

    const std::optional<QString> &cookie() const { return m_cookie; }
    const std::optional<QString> &token() const { return m_token; }
    // Setting a credential from outside (a sign-in, a sign-out, a restored session) starts a new
    // session generation. An answer may change the credentials (a renewed cookie, a refused one,
    // the end of the session) only when its request left under the current generation: an answer
    // that arrives after a sign-out, or after another user signed in, says nothing about them.
    void setCookie(std::optional<QString> cookie)
    {
        m_cookie = std::move(cookie);
        ++m_sessionGeneration;
    }
    void setToken(std::optional<QString> token)
    {
        m_token = std::move(token);
        ++m_sessionGeneration;
    }
    quint64 sessionGeneration() const { return m_sessionGeneration; }

    using CookieCallback = std::function<void(const std::optional<QString> &)>;
    void setOnSessionCookieChanged(CookieCallback callback) { m_onSessionCookieChanged = std::move(callback); }
    // Told when the server refuses the credentials the session rests on for good: a 401 to the
    // token alone (after the retry without the cookie, or when no cookie was set), or to the cookie
    // of a session without a token, while those credentials are still the current ones.
    void setOnSessionRefused(std::function<void()> callback) { m_onSessionRefused = std::move(callback); }

    // 30 s and 120 s ship; tests shorten them.
    void setTimeouts(std::chrono::milliseconds request, std::chrono::milliseconds upload);
    // An answer body above this fails with an ApiException instead of filling the memory. 64 MiB
    // ships; tests lower it.
    static constexpr qint64 kDefaultMaxResponseBytes = 64ll * 1024 * 1024;
    void setMaxResponseBytes(qint64 bytes) { m_maxResponseBytes = bytes; }
    qint64 maxResponseBytes() const { return m_maxResponseBytes; }

private:
    struct SentCredentials {
        std::optional<QString> cookie;
        std::optional<QString> token;
        quint64 generation = 0;
    };
    HeaderList headersFor(const QUrl &url, bool withContentType, bool withoutCookie = false) const;
    SentCredentials credentialsFor(const QUrl &url, bool withoutCookie) const;
    bool shouldRetryWithToken(const SentCredentials &sent) const;
    void forgetCookie(const QString &staleCookie);
    void reportIfSessionRefused(const SentCredentials &sent);
    QCoro::Task<vjson::Value> sendMultipart(QString address, QueryParams fields, QStringList filePaths, bool isRetry);
    void updateCookies(const QNetworkReply &reply, const SentCredentials &sent);
    static void logRequest(const QByteArray &method, const QString &address);
    static void logResponse(const QByteArray &method, const QString &address, int status, qint64 elapsedMs);

    QNetworkAccessManager *m_nam;
    std::optional<QString> m_cookie;
    std::optional<QString> m_token;
    quint64 m_sessionGeneration = 0;
    CookieCallback m_onSessionCookieChanged;
    std::function<void()> m_onSessionRefused;
    std::chrono::milliseconds m_requestTimeout{30000};
    std::chrono::milliseconds m_uploadTimeout{120000};
    qint64 m_maxResponseBytes = kDefaultMaxResponseBytes;
};

// The process-wide client, created at first use and owned by the application object.
ApiService &apiService();

namespace api_detail {
// Decodes an answer as the client does: charset from the content type, empty bodies, the JSON
// envelope of failures. Exposed for tests and the fuzz target.
vjson::Value handleResponse(int status, const QByteArray &contentType, const QByteArray &body);
// The first "corvane_session=..." pair in the joined set-cookie headers, if any.
std::optional<QString> matchSessionCookie(const QByteArray &setCookie);
} // namespace api_detail
