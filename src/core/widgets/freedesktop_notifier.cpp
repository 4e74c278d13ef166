/*
 * Sends notices to the desktop service over D-Bus without waiting for each reply. The first
 * notices queue until the server's capabilities are known, then go out through send, whose reply
 * supplies the id. Two maps tie keys to ids in both directions: one lets a later notice replace or
 * withdraw an earlier one, the other turns the server's signals back into keys. A missing service
 * or a refused call makes notify return false from then on.
 */
#include "core/widgets/freedesktop_notifier.h"

#include "core/logging/log_categories.h"
#include "core/platform/app_identity.h"

#ifdef VELMORA_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QGuiApplication>

#include <utility>

namespace {
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";

// The peer's words as text: a server that reads markup would otherwise follow <a href>, load
// <img src> or swallow "x < 5 and y > 3".
QString asMarkupText(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    // One pass over the characters, so the ampersands added here are not escaped again: "a<b"
    // becomes "a&lt;b".
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}
} // namespace

FreedesktopNotifier::FreedesktopNotifier(const QDBusConnection &bus, QObject *parent)
    : DesktopNotifier(parent), m_bus(std::make_unique<QDBusConnection>(bus))
{
    // The slots are found by their text signature, so their argument types must keep matching
    // those the signals carry: an unsigned id with a string, and two unsigned numbers.
    m_bus->connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                   QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    m_bus->connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                   QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

// Defined here, where QDBusConnection is a complete type; the header only declares it, which is
// not enough for unique_ptr to delete it.
FreedesktopNotifier::~FreedesktopNotifier() = default;

bool FreedesktopNotifier::serviceAvailable()
{
    if (m_available >= 0)
        return m_available == 1;
    // Set before the checks, so that a bus without a connection is also remembered as a no and not
    // asked again.
    m_available = 0;
    QDBusConnectionInterface *bus = m_bus->isConnected() ? m_bus->interface() : nullptr;
    if (!bus)
        return false;
    if (bus->isServiceRegistered(QString::fromLatin1(kService))) {
        m_available = 1;
    } else {
        // A service that is not running may still be one the bus can start on demand, and that
        // counts as available.
        const QDBusReply<QStringList> activatable = bus->call(QStringLiteral("ListActivatableNames"));
        m_available = activatable.isValid() && activatable.value().contains(QString::fromLatin1(kService)) ? 1 : 0;
    }
    if (!m_available)
        qCInfo(lcChat) << "No desktop notification service; notices go to the tray icon";
    return m_available == 1;
}

// True means the notice was queued or sent, not that it was shown, as the server's reply comes
// later.
bool FreedesktopNotifier::notify(const Notice &notice)
{
    if (m_failed || !serviceAvailable())
        return false;
    if (m_markup < 0) {
        // Whether the server reads markup decides how the texts go: the notices wait for the answer
        // (asked without blocking the window), in order.
        m_waiting.append(notice);
        askCapabilities();
        return true;
    }
    send(notice);
    return true;
}

void FreedesktopNotifier::askCapabilities()
{
    // Notices arriving while the question is open only join the queue; one answer serves them all.
    if (m_asking)
        return;
    m_asking = true;
    const QDBusMessage ask
        = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                         QString::fromLatin1(kInterface), QStringLiteral("GetCapabilities"));
    // After 5 seconds without an answer the call ends in an error, so the queue is not held
    // forever.
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(ask, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        // A server without "body-markup" shows the text as it is, where escaping would show "&lt;".
        // Without an answer, escaping is the safe side.
        m_markup = reply.isError() || reply.value().contains(QStringLiteral("body-markup")) ? 1 : 0;
        m_asking = false;
        // The queue is emptied before sending, and m_markup is already set, so notices from here
        // on skip it.
        const QList<Notice> waiting = std::exchange(m_waiting, {});
        for (const Notice &notice : waiting)
            send(notice);
    });
}

void FreedesktopNotifier::send(const Notice &notice)
{
    const bool markup = m_markup != 0;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), app_identity::desktopId()},
        {QStringLiteral("category"), QStringLiteral("im.received")},
    };
    // The arguments follow the order and types of the Notify method; int and uint are distinct on
    // the bus. A replaces_id of 0 asks for a new notice.
    call << QGuiApplication::applicationDisplayName() // app_name
         << m_idByKey.value(notice.key, 0u) // replaces_id: the key's earlier notice, updated in place
         << app_identity::desktopId() // app_icon: the themed icon the package installs
         << (markup ? asMarkupText(notice.title) : notice.title) // summary: some servers read markup here too
         << (markup ? asMarkupText(notice.body) : notice.body)
         << QStringList{QStringLiteral("default"), QString()} // clicking the notice
         << hints << int(-1); // the server's own expiry
    // Copied because the reply arrives after this function has returned, when the notice may be
    // gone.
    const QString key = notice.key;
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            // Only the error's name: its text could quote the call.
            qCWarning(lcChat).noquote() << "Desktop notification refused:" << reply.error().name();
            m_failed = true;
            return;
        }
        const uint id = reply.value();
        // If the server answers with a new id, say 9 in place of 7, the entry for 7 goes, so late
        // signals about it no longer reach the key.
        if (const uint old = m_idByKey.value(key, 0u); old && old != id)
            m_keyById.remove(old);
        m_idByKey.insert(key, id);
        m_keyById.insert(id, key);
    });
}

void FreedesktopNotifier::withdraw(const QString &key)
{
    // A notice still waiting for the capabilities has no id yet, so it is dropped from the queue
    // instead.
    m_waiting.removeIf([&key](const Notice &n) { return n.key == key; });
    const uint id = m_idByKey.take(key);
    if (!id)
        return;
    // Forgotten before the close request, so the NotificationClosed signal that follows finds no
    // key and changes nothing.
    m_keyById.remove(id);
    QDBusMessage call
        = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                         QString::fromLatin1(kInterface), QStringLiteral("CloseNotification"));
    call << id;
    m_bus->asyncCall(call);
}

void FreedesktopNotifier::onActionInvoked(uint id, const QString &action)
{
    // An id that is not in the map, such as that of another program's notice, yields an empty key
    // and is ignored.
    const QString key = m_keyById.value(id);
    if (key.isEmpty() || action != QLatin1String("default"))
        return;
    emit activated(key);
}

void FreedesktopNotifier::onClosed(uint id, uint reason)
{
    Q_UNUSED(reason)
    const QString key = m_keyById.take(id);
    // The key may already belong to a newer id; only the closed one is cleared, so the newer
    // notice stays replaceable.
    if (!key.isEmpty() && m_idByKey.value(key) == id)
        m_idByKey.remove(key);
}

std::unique_ptr<DesktopNotifier> makePlatformNotifier(QObject *parent)
{
#ifdef Q_OS_LINUX
    return std::make_unique<FreedesktopNotifier>(QDBusConnection::sessionBus(), parent);
#else
    Q_UNUSED(parent)
    return nullptr; // other Unix desktops keep the tray icon
#endif
}

#else

// Built without Qt D-Bus, there is no notifier at all and callers get null.
std::unique_ptr<DesktopNotifier> makePlatformNotifier(QObject *) { return nullptr; }

#endif
