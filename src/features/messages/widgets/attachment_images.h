#pragma once
// Pictures of image attachments, fetched from the server origin only, by a plain GET that carries
// no token, no cookie and no other credential, and that follows no redirect. Each picture is
// fetched once, scaled down for the bubble, and kept (a bounded number of them).
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class AttachmentImages : public QObject {
    Q_OBJECT
public:
    enum class State { none, loading, ready, failed };

    explicit AttachmentImages(QObject *parent = nullptr);
    ~AttachmentImages() override;

    // The attachment's `url` (a path on the server); the origin is the program's server origin.
    State state(const QString &url) const;
    QPixmap pixmap(const QString &url) const;
    // Starts the fetch unless it has run; an address off the origin fails at once.
    void request(const QString &url);

    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
    static constexpr int kMaxKept = 200;

Q_SIGNALS:
    void ready(const QString &url);
    void failed(const QString &url);

private:
    void finish(QNetworkReply *reply, const QString &url);
    void fail(const QString &url);

    QNetworkAccessManager *m_nam;
    QHash<QString, QPixmap> m_pixmaps;
    QList<QString> m_order; // for dropping the oldest pictures
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};
