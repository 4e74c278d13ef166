#include "core/services/api_service.h"

#include "core/config/app_config.h"
#include "core/logging/log_categories.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply *r) const
    {
        if (r)
            r->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// Errors of the transport itself (no HTTP answer at all): the user sees "No internet connection".
bool isSocketLevel(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

QByteArray joinedSetCookie(const QNetworkReply &reply)
{
    QByteArray joined;
    for (const auto &[name, value] : reply.rawHeaderPairs()) {
        if (name.compare("set-cookie", Qt::CaseInsensitive) == 0) {
            if (!joined.isEmpty())
                joined += ", ";
            joined += value;
        }
    }
    return joined;
}

bool sameOrigin(const QUrl &url)
{
    const QUrl origin(AppConfig::serverOrigin());
    return url.scheme() == origin.scheme() && url.host() == origin.host()
        && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
        == origin.port(origin.scheme() == QLatin1String("https") ? 443 : 80);
}

QNetworkRequest makeRequest(const QUrl &url, const HeaderList &headers)
{
    QNetworkRequest req(url);
    for (const auto &[name, value] : headers)
        req.setRawHeader(name, value);
    // The client writes the Cookie header itself; Qt's jar must neither add nor keep cookies.
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Credentials never follow a redirect to another host.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return req;
}

constexpr char kTooLargeProperty[] = "velmoraBodyTooLarge";

// Aborts the reply as soon as its announced or received body passes `limit`, so an oversized
// answer never sits whole in memory. The verdict is kept on the reply itself (bodyTooLarge), so
// nothing here outlives what it points to.
void limitBodySize(QNetworkReply *reply, qint64 limit)
{
    const auto check = [reply, limit](qint64 size) {
        if (size > limit && !reply->property(kTooLargeProperty).toBool()) {
            reply->setProperty(kTooLargeProperty, true);
            // Not from inside the reply's own signal: some reply kinds report the abort twice then.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, check] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            check(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [check](qint64 received, qint64) { check(received); });
}

bool bodyTooLarge(const QNetworkReply &reply) { return reply.property(kTooLargeProperty).toBool(); }

QString tooLargeText(qint64 limit)
{
    constexpr qint64 mib = 1024 * 1024;
    const QString size
        = limit % mib == 0 ? QStringLiteral("%1 MiB").arg(limit / mib) : QStringLiteral("%1 bytes").arg(limit);
    return QStringLiteral("the server's answer is larger than ") + size;
}

QString escapeDisposition(QString s)
{
    s.replace(QLatin1Char('"'), QStringLiteral("%22"));
    s.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    s.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return s;
}

} // namespace

namespace api_detail {

std::optional<QString> matchSessionCookie(const QByteArray &setCookie)
{
    static const QRegularExpression re(QStringLiteral("corvane_session=[^;,\\s]+"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(setCookie));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(0);
}

vjson::Value handleResponse(int status, const QByteArray &contentType, const QByteArray &body)
{
    // Character set: UTF-8 for application/json without one, the named one when known, else Latin-1.
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mediaType = parts.value(0).trimmed().toLower();
    QByteArray charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray p = parts[i].trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq > 0 && p.left(eq).trimmed().toLower() == "charset") {
            charset = p.mid(eq + 1).trimmed().toLower();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    enum class Cs { Utf8, Latin1, Ascii } cs = Cs::Latin1;
    if (charset.isEmpty()) {
        cs = mediaType == "application/json" ? Cs::Utf8 : Cs::Latin1;
    } else if (charset == "utf-8" || charset == "utf8" || charset == "csutf8") {
        cs = Cs::Utf8;
    } else if (charset == "us-ascii" || charset == "ascii" || charset == "us" || charset == "csascii"
               || charset == "iso646-us" || charset == "ansi_x3.4-1968") {
        cs = Cs::Ascii;
    }

    // UTF-8 and ASCII bodies go to the parser in place; only Latin-1 needs converting.
    std::string_view utf8(body.constData(), std::size_t(body.size()));
    std::string converted;
    switch (cs) {
    case Cs::Utf8:
        // The JSON parser rejects malformed UTF-8 itself; a byte-order mark is not part of the text.
        if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
            utf8.remove_prefix(3);
        break;
    case Cs::Ascii:
        for (char c : utf8)
            if (static_cast<unsigned char>(c) > 127)
                throw ApiException(QStringLiteral("Invalid response format"), status);
        break;
    case Cs::Latin1:
        converted = QString::fromLatin1(body).toStdString();
        utf8 = converted;
        break;
    }

    const bool ok = status >= 200 && status < 300;
    if (utf8.empty()) {
        if (ok) {
            vjson::Object o;
            o["success"] = true;
            return o;
        }
        throw ApiException(QStringLiteral("Empty response"), status);
    }

    vjson::Value decoded;
    try {
        decoded = vjson::parse(utf8);
    } catch (const vjson::JsonError &) {
        throw ApiException(QStringLiteral("Invalid response format"), status);
    }
    if (ok)
        return decoded;
    if (decoded.is_object()) {
        const vjson::Value *m = decoded.get_object().if_contains("message");
        if (m && !m->is_null()) {
            if (!m->is_string())
                throw ApiException(QStringLiteral("Invalid response format"), status);
            throw ApiException(vjson::toQString(m->get_string()), status);
        }
    }
    throw ApiException(QStringLiteral("Request failed"), status);
}

} // namespace api_detail

ApiService::ApiService(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_nam->setCookieJar(nullptr); // no jar is kept; the attributes above also stop its use
}

ApiService::~ApiService() = default;

ApiService &apiService()
{
    static QPointer<ApiService> instance;
    if (!instance)
        instance = new ApiService(QCoreApplication::instance());
    return *instance;
}

void ApiService::setTimeouts(std::chrono::milliseconds request, std::chrono::milliseconds upload)
{
    m_requestTimeout = request;
    m_uploadTimeout = upload;
}

HeaderList ApiService::headersWithAuth() const
{
    HeaderList h{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    if (m_cookie)
        h.append({"Cookie", m_cookie->toUtf8()});
    if (m_token)
        h.append({"Authorization", "Bearer " + m_token->toUtf8()});
    return h;
}

HeaderList ApiService::headersFor(const QUrl &url, bool withContentType, bool withoutCookie) const
{
    HeaderList h = headersWithAuth();
    if (withoutCookie)
        h.removeIf([](const auto &p) { return p.first == "Cookie"; });
    if (!sameOrigin(url)) {
        // Credentials belong to the platform's origin alone.
        h.removeIf([](const auto &p) { return p.first == "Cookie" || p.first == "Authorization"; });
    }
    if (!withContentType)
        h.removeIf([](const auto &p) { return p.first == "Content-Type"; });
    return h;
}

void ApiService::logRequest(const QByteArray &method, const QString &address)
{
    qCDebug(lcApi, "[API] %s %s", method.constData(), qUtf8Printable(address));
}

void ApiService::logResponse(const QByteArray &method, const QString &address, int status, qint64 elapsedMs)
{
    qCDebug(lcApi, "[API] %s %s -> %d (%lldms)", method.constData(), qUtf8Printable(address), status,
            static_cast<long long>(elapsedMs));
}

void ApiService::updateCookies(const QNetworkReply &reply, const SentCredentials &sent)
{
    // Only an answer to a request of the current session may renew its cookie: one that left
    // before a sign-out or another user's sign-in belongs to that earlier session, and taking its
    // cookie would sign the current user in as the previous one, or bring back an ended session.
    // Nor can any host but the platform's set it.
    if (sent.generation != m_sessionGeneration || !sameOrigin(reply.url()))
        return;
    const QByteArray setCookie = joinedSetCookie(reply);
    if (setCookie.isEmpty())
        return;
    std::optional<QString> matched = api_detail::matchSessionCookie(setCookie);
    if (!matched || matched == m_cookie)
        return;
    m_cookie = matched;
    if (m_onSessionCookieChanged)
        m_onSessionCookieChanged(m_cookie);
}

QCoro::Task<vjson::Value> ApiService::get(QString address, QueryParams queryParams)
{
    co_return co_await send("GET", std::move(address), std::nullopt, std::move(queryParams));
}

QCoro::Task<vjson::Value> ApiService::post(QString address, std::optional<vjson::Value> body)
{
    co_return co_await send("POST", std::move(address), std::move(body));
}

QCoro::Task<vjson::Value> ApiService::put(QString address, vjson::Object body)
{
    co_return co_await send("PUT", std::move(address), vjson::Value(std::move(body)));
}

QCoro::Task<vjson::Value> ApiService::del(QString address) { co_return co_await send("DELETE", std::move(address)); }

QCoro::Task<vjson::Value> ApiService::send(QByteArray method, QString address, std::optional<vjson::Value> body,
                                           QueryParams queryParams, bool isRetry)
{
    QElapsedTimer clock;
    clock.start();

    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        throw ApiException(QStringLiteral("Request failed: Invalid address: ") + address);
    }
    if (!queryParams.isEmpty()) {
        QByteArray query;
        for (const auto &[k, v] : queryParams) {
            if (!query.isEmpty())
                query += '&';
            query += QUrl::toPercentEncoding(k) + '=' + QUrl::toPercentEncoding(v);
        }
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    const QString fullAddress = url.toString(QUrl::FullyEncoded);
    logRequest(method, fullAddress);

    QByteArray payload;
    if (body)
        payload = QByteArray::fromStdString(vjson::serialize(*body));

    // What this request carries, to judge its 401 later: by then another request may have changed
    // the credentials.
    const SentCredentials sent = credentialsFor(url, isRetry);
    QNetworkRequest req = makeRequest(url, headersFor(url, true, isRetry));
    ReplyPtr reply;
    if (method == "GET")
        reply.reset(m_nam->get(req));
    else if (method == "POST")
        reply.reset(m_nam->post(req, payload));
    else if (method == "PUT")
        reply.reset(m_nam->put(req, payload));
    else if (method == "DELETE")
        reply.reset(m_nam->deleteResource(req));
    else
        throw ApiException(QStringLiteral("Unsupported method: ") + QString::fromLatin1(method));

    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply.get(), [&timedOut, r = reply.get()] {
        timedOut = true;
        r->abort();
    });
    limitBodySize(reply.get(), m_maxResponseBytes);
    limit.start(m_requestTimeout);
    co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    limit.stop();

    if (timedOut) {
        throw ApiException::withoutAnswer(
            QStringLiteral("Request failed: TimeoutException after %1 s: no answer from the server")
                .arg(m_requestTimeout.count() / 1000.0));
    }
    if (bodyTooLarge(*reply))
        throw ApiException(QStringLiteral("Request failed: ") + tooLargeText(m_maxResponseBytes));
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid() || isSocketLevel(reply->error())) {
        if (isSocketLevel(reply->error()))
            throw ApiException::withoutAnswer(QStringLiteral("No internet connection"));
        throw ApiException::withoutAnswer(QStringLiteral("Request failed: ") + reply->errorString());
    }
    const int status = statusAttr.toInt();
    const QByteArray responseBody = reply->readAll();
    logResponse(method, fullAddress, status, clock.elapsed());
    updateCookies(*reply, sent);

    if (status == 401) {
        if (shouldRetryWithToken(sent)) {
            forgetCookie(*sent.cookie);
            co_return co_await send(std::move(method), std::move(address), std::move(body), std::move(queryParams),
                                    true);
        }
        reportIfSessionRefused(sent);
    }
    co_return api_detail::handleResponse(status, reply->rawHeader("content-type"), responseBody);
}

ApiService::SentCredentials ApiService::credentialsFor(const QUrl &url, bool withoutCookie) const
{
    if (!sameOrigin(url))
        return {std::nullopt, std::nullopt, m_sessionGeneration};
    return {withoutCookie ? std::nullopt : m_cookie, m_token, m_sessionGeneration};
}

bool ApiService::shouldRetryWithToken(const SentCredentials &sent) const
{
    // A request that carried the cookie is tried again with the token alone, even when another
    // answer cleared the cookie meanwhile: with several requests in flight when the cookie goes
    // stale, each of them gets its 401 and each needs its own retry. The token must still be the
    // one it was sent with, in the same session (nobody signed out or in since).
    return sent.cookie && sent.token && sent.generation == m_sessionGeneration && m_token == sent.token;
}

void ApiService::forgetCookie(const QString &staleCookie)
{
    // Only the value that was refused: a fresh cookie from another answer stays.
    if (m_cookie != staleCookie)
        return;
    m_cookie.reset();
    if (m_onSessionCookieChanged)
        m_onSessionCookieChanged(std::nullopt);
}

void ApiService::reportIfSessionRefused(const SentCredentials &sent)
{
    // The last credential the session rests on was refused: the token (alone, after a retry or
    // without a cookie), or the cookie of a session without a token. Credentials that changed since
    // the request left belong to another session, whose fate this answer says nothing about.
    if (!sent.token && !sent.cookie)
        return;
    if (sent.generation != m_sessionGeneration || m_token != sent.token)
        return;
    if (!sent.token && m_cookie != sent.cookie)
        return;
    if (m_onSessionRefused)
        m_onSessionRefused();
}

QCoro::Task<vjson::Value> ApiService::postMultipart(QString address, QueryParams fields, QStringList filePaths)
{
    co_return co_await sendMultipart(std::move(address), std::move(fields), std::move(filePaths), false);
}

QCoro::Task<vjson::Value> ApiService::sendMultipart(QString address, QueryParams fields, QStringList filePaths,
                                                    bool isRetry)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray method = "POST multipart";

    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw ApiException(QStringLiteral("Upload failed: Invalid address: ") + address);

    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    std::unique_ptr<QHttpMultiPart> multiOwner(multi);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(escapeDisposition(name)));
        part.setBody(value.toUtf8());
        multi->append(part);
    }
    for (const QString &path : filePaths) {
        auto *file = new QFile(path, multi);
        if (!file->open(QIODevice::ReadOnly))
            throw ApiException(
                QStringLiteral("Upload failed: Cannot open file '%1': %2").arg(path, file->errorString()));
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"files\"; filename=\"%1\"")
                           .arg(escapeDisposition(QFileInfo(path).fileName())));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        part.setBodyDevice(file); // streamed from disk while sending
        multi->append(part);
    }

    logRequest(method, url.toString(QUrl::FullyEncoded));
    const SentCredentials sent = credentialsFor(url, isRetry);
    QNetworkRequest req = makeRequest(url, headersFor(url, false, isRetry));
    ReplyPtr reply(m_nam->post(req, multi));
    multiOwner.release();
    multi->setParent(reply.get());

    // The limit covers the whole transfer, the answer's body included: a server that sends the head
    // and then nothing must not hold the upload (and the message waiting for it) for ever. While the
    // files go out, every chunk sent starts the limit again, so a large upload on a slow line is
    // not cut as long as it moves; from the last chunk on, the whole answer must arrive within it.
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, reply.get(), [&timedOut, r = reply.get()] {
        timedOut = true;
        r->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &limit, [&limit, this](qint64 done, qint64) {
        if (done > 0)
            limit.start(m_uploadTimeout);
    });
    limitBodySize(reply.get(), m_maxResponseBytes);
    limit.start(m_uploadTimeout);
    co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));
    limit.stop();

    if (timedOut)
        throw ApiException::withoutAnswer(
            QStringLiteral("Upload failed: TimeoutException after %1 s: the transfer stalled")
                .arg(m_uploadTimeout.count() / 1000.0));
    if (bodyTooLarge(*reply))
        throw ApiException(QStringLiteral("Upload failed: ") + tooLargeText(m_maxResponseBytes));
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid() || isSocketLevel(reply->error())) {
        if (isSocketLevel(reply->error()))
            throw ApiException::withoutAnswer(QStringLiteral("No internet connection"));
        throw ApiException::withoutAnswer(QStringLiteral("Upload failed: ") + reply->errorString());
    }
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied) {
        // The answer was cut after its head: what arrived is not the server's whole answer.
        throw ApiException::withoutAnswer(QStringLiteral("Upload failed: ") + reply->errorString());
    }
    const int status = statusAttr.toInt();
    const QByteArray responseBody = reply->readAll();
    logResponse(method, url.toString(QUrl::FullyEncoded), status, clock.elapsed());
    updateCookies(*reply, sent);
    if (status == 401) {
        // A refused stale cookie costs an upload no more than any other request: it goes again,
        // whole, with the token alone. Nothing of the first attempt was stored by the server.
        if (shouldRetryWithToken(sent)) {
            forgetCookie(*sent.cookie);
            co_return co_await sendMultipart(std::move(address), std::move(fields), std::move(filePaths), true);
        }
        reportIfSessionRefused(sent);
    }
    co_return api_detail::handleResponse(status, reply->rawHeader("content-type"), responseBody);
}
