#pragma once
// A plain GET for a file the server offers to anyone (a lesson's picture). It carries no cookie, no
// token and no other credential; it follows a redirect by hand, only within the address's own
// origin and only a few times; and it stops reading as soon as the answer says, or shows, that it
// is larger than the caller allows, so that a large or endless answer never fills the memory.
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace net {

// Redirects followed before the fetch gives up.
inline constexpr int kMaxRedirects = 3;

struct BoundedReply {
    QByteArray body;
    QString contentType; // as the server named it
    QUrl finalUrl; // where the body came from, after redirects
    QString error; // empty when the whole body came
};

// Scheme, host and port equal (default ports filled in).
bool sameOrigin(const QUrl &a, const QUrl &b);

QCoro::Task<BoundedReply> boundedGet(QNetworkAccessManager &network, QUrl url, qint64 maxBytes, int timeoutMs = 30000);

} // namespace net
