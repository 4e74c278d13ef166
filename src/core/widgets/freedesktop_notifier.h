#pragma once
// Notices through the desktop's notification service (org.freedesktop.Notifications on the session
// bus), where the platform has one: the program's icon and desktop entry, one notice per key kept
// up to date through replaces_id, and the "default" action reported back as activation. The texts
// are the peer's words, never markup: escaped for a server that reads markup.
#include "core/platform/desktop_notifier.h"

#include <QHash>
#include <QList>

#include <memory>

// The notifier for this platform, or null where there is none (the caller then keeps its tray-icon
// fallback). The service itself is looked for at the first notice, not at start-up.
std::unique_ptr<DesktopNotifier> makePlatformNotifier(QObject *parent = nullptr);

#ifdef VELMORA_HAVE_QTDBUS
class QDBusConnection;

class FreedesktopNotifier : public DesktopNotifier {
    Q_OBJECT
public:
    // `bus` is the session bus in the program, a private one in tests.
    explicit FreedesktopNotifier(const QDBusConnection &bus, QObject *parent = nullptr);
    ~FreedesktopNotifier() override;

    bool notify(const Notice &notice) override;
    void withdraw(const QString &key) override;

    // Whether the service is there (running, or startable by the bus); asked once.
    bool serviceAvailable();
    // Whether the server has given `key`'s notice its id and not said it closed: a next notice
    // for the key replaces it in place.
    bool isShowing(const QString &key) const { return m_idByKey.contains(key); }

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    void askCapabilities();
    void send(const Notice &notice);

    std::unique_ptr<QDBusConnection> m_bus;
    bool m_failed = false; // the service refused a call: the caller's fallback from now on
    int m_available = -1; // unknown until the first notice
    int m_markup = -1; // whether the server reads markup (the texts are then escaped); -1: not known yet
    bool m_asking = false;
    QList<Notice> m_waiting; // notices that wait for the server's capabilities
    QHash<QString, uint> m_idByKey;
    QHash<uint, QString> m_keyById;
};
#endif
