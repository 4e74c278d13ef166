/*
 * Fetches pictures by url, decodes them at a reduced size and reports each outcome by signal, so
 * that painting code can ask for one and carry on. A url goes from none to loading and then to
 * ready or failed, and the containers keyed by it are what state() reads. Failure is final for the
 * life of the object, since nothing takes a url out of m_failed. A picture dropped to make room
 * goes back to none and can be requested again.
 */
#include "features/messages/widgets/attachment_images.h"

#include "core/config/app_config.h"
#include "features/messages/providers/chat_rules.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
// Pictures are kept at twice the bubble's size, enough for high-density screens.
constexpr int kKeepWidth = 440;
constexpr int kKeepHeight = 320;
} // namespace

AttachmentImages::AttachmentImages(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    // No cookie store at all: nothing the server sets is kept or sent back.
    m_nam->setCookieJar(nullptr);
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // A transfer that stalls for 30 seconds is aborted and ends in finish() as an error.
    m_nam->setTransferTimeout(30000);
}

AttachmentImages::~AttachmentImages() = default;

AttachmentImages::State AttachmentImages::state(const QString &url) const
{
    if (m_pixmaps.contains(url))
        return State::ready;
    if (m_failed.contains(url))
        return State::failed;
    if (m_loading.contains(url))
        return State::loading;
    return State::none;
}

QPixmap AttachmentImages::pixmap(const QString &url) const { return m_pixmaps.value(url); }

void AttachmentImages::request(const QString &url)
{
    // Lets a url through only in the none state, so calls repeated on every paint start one fetch
    // and a failed url is not retried.
    if (state(url) != State::none)
        return;
    const QString address = chat::attachmentAddress(AppConfig::serverOrigin(), url);
    if (address.isEmpty()) {
        // Not a path on the server: never fetched. Reported on the next turn, after painting.
        m_failed.insert(url);
        QTimer::singleShot(0, this, [this, url] { Q_EMIT failed(url); });
        return;
    }
    m_loading.insert(url);
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_nam->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The announced total stops a large file early; when the server gives none, total is -1
        // and the received count decides. Aborting makes the reply finish with an error, so the
        // url is marked failed in finish().
        if (received > kMaxBytes || total > kMaxBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] { finish(reply, url); });
}

void AttachmentImages::finish(QNetworkReply *reply, const QString &url)
{
    // The reply is still emitting its signal here, so it is deleted later and not at once.
    reply->deleteLater();
    m_loading.remove(url);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Redirects are not followed, so a 302 arrives here as a finished reply; the status test turns
    // it into a failure.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        fail(url);
        return;
    }
    QByteArray bytes = reply->readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size is read before decoding. Both limits matter: 10000 by 7000 passes the side limit
    // but has 70 million pixels and is refused.
    if (size.isValid()
        && (size.width() > 12000 || size.height() > 12000 || qint64(size.width()) * size.height() > 60'000'000)) {
        fail(url); // a picture this large would take more memory to decode than it is worth
        return;
    }
    // Scales while decoding, until the picture just covers the box: 4000 by 3000 becomes 440 by
    // 330, not 426 by 320.
    if (size.isValid() && (size.width() > kKeepWidth || size.height() > kKeepHeight))
        reader.setScaledSize(size.scaled(kKeepWidth, kKeepHeight, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    if (image.isNull()) {
        fail(url);
        return;
    }
    m_pixmaps.insert(url, QPixmap::fromImage(image));
    m_order.append(url);
    // Drops by age of arrival, not by last use: the 201st picture pushes out the first.
    while (m_order.size() > kMaxKept)
        m_pixmaps.remove(m_order.takeFirst());
    Q_EMIT ready(url);
}

void AttachmentImages::fail(const QString &url)
{
    // Recorded before the signal, so a listener that asks for the state already sees failed.
    m_failed.insert(url);
    Q_EMIT failed(url);
}
