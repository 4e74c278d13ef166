/*
 * Fetches one resource over HTTP into memory with a hard size cap, following redirects itself so
 * that each target can be checked before it is requested. Each hop sends a fresh request, collects
 * the body through signal handlers while the coroutine waits, then either loops with the next
 * address or returns. Every failure comes back in the error text of the reply, with the body left
 * empty.
 */
#include "core/services/bounded_get.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace net {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &u) {
        const QString scheme = u.scheme().toLower();
        return u.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
    };
    return !a.host().isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Reading {
    QByteArray body;
    bool tooLarge = false;
};

} // namespace

// The address is taken by value because the coroutine outlives the call; the network manager is a
// reference and must live until the task ends.
QCoro::Task<BoundedReply> boundedGet(QNetworkAccessManager &network, QUrl url, qint64 maxBytes, int timeoutMs)
{
    const QUrl start = url;
    BoundedReply out;
    for (int hop = 0;; ++hop) {
        QNetworkRequest request(url);
        // Set anew on each hop, so a chain of redirects can take longer than one timeout.
        request.setTransferTimeout(timeoutMs);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = network.get(request);
        // Covers every exit from the loop body; deletion is deferred because the coroutine may
        // resume inside one of the reply's own signals.
        const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(
            reply, [](QNetworkReply *r) { r->deleteLater(); });
        // Shared with the handlers, since the reply they belong to outlives this iteration.
        auto reading = std::make_shared<Reading>();
        // The announced size decides before a byte of the body is read; what arrives is counted
        // as it comes, for an answer that announces nothing (or less than it sends).
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, reading, maxBytes] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > maxBytes) {
                reading->tooLarge = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, reading, maxBytes] {
            // Reads at most one byte past the limit: with a limit of 1000 and 900 held, up to 101
            // more, so 1000 passes and 1001 is refused.
            reading->body += reply->read(maxBytes + 1 - reading->body.size());
            if (reading->body.size() > maxBytes) {
                reading->tooLarge = true;
                reply->abort();
            }
        });
        co_await qCoro(reply).waitForFinished();
        if (!reading->tooLarge && reply->error() == QNetworkReply::NoError) {
            reading->body += reply->read(maxBytes + 1 - reading->body.size());
            reading->tooLarge = reading->body.size() > maxBytes;
        }
        // Tested before the network error, because abort() sets one too and would hide the real
        // reason.
        if (reading->tooLarge) {
            out.error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
            co_return out;
        }
        if (reply->error() != QNetworkReply::NoError) {
            out.error = reply->errorString();
            co_return out;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (isRedirect(status)) {
            const QUrl next = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
            if (!next.isValid() || !sameOrigin(next, start)) {
                out.error = QStringLiteral("redirected off its origin");
                co_return out;
            }
            // Hops 0 to 2 may redirect; a redirect at hop 3 fails, so at most four requests are
            // sent.
            if (hop >= kMaxRedirects) {
                out.error = QStringLiteral("too many redirects");
                co_return out;
            }
            url = next;
            continue;
        }
        if (status != 200) {
            out.error = QStringLiteral("HTTP status %1").arg(status);
            co_return out;
        }
        out.body = std::move(reading->body);
        out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        out.finalUrl = url;
        co_return out;
    }
}

} // namespace net
