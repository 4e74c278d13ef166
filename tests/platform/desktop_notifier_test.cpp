// Chat notices through the desktop's notification service: a stand-in service on this test's private
// session bus records the calls and answers the way a notification daemon does.
#include "core/widgets/freedesktop_notifier.h"
#include "support/wait_until.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId;
        QString appIcon, summary, body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Call> calls;
    uint nextId = 100;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int)
    {
        calls.append({appName, replacesId, appIcon, summary, body, actions, hints});
        return replacesId ? replacesId : nextId++;
    }
    void CloseNotification(uint) {}
    QStringList GetCapabilities() { return capabilities; }
};

class DesktopNotifierTest : public ::testing::Test {
protected:
    static constexpr char kService[] = "org.freedesktop.Notifications";
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        daemonBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notification-daemon")));
        ASSERT_TRUE(daemonBus->isConnected());
    }
    void TearDown() override
    {
        if (daemonBus) {
            daemonBus->unregisterService(QString::fromLatin1(kService));
            daemonBus->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-notification-daemon"));
        }
    }
    void startDaemon()
    {
        ASSERT_TRUE(daemonBus->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &daemon,
                                              QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(daemonBus->registerService(QString::fromLatin1(kService)));
    }
    void emitSignal(const char *name, const QVariantList &args)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                         QString::fromLatin1(kService), QString::fromLatin1(name));
        signal.setArguments(args);
        ASSERT_TRUE(daemonBus->send(signal));
    }
    bool waitForCalls(int n)
    {
        return waitUntil([&] { return daemon.calls.size() >= n; });
    }

    FakeNotificationService daemon;
    std::unique_ptr<QDBusConnection> daemonBus;
};

TEST_F(DesktopNotifierTest, OneNoticePerConversationReplacedInPlaceAndActivationOpensIt)
{
    startDaemon();
    FreedesktopNotifier notifier(QDBusConnection::sessionBus());
    ASSERT_TRUE(notifier.notify({QStringLiteral("conversation:3"), QStringLiteral("New message from Bekzat"),
                                 QStringLiteral("Are you coming?")}));
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(
        waitUntil([&] { return notifier.isShowing(QStringLiteral("conversation:3")); })); // the reply with its id
    ASSERT_TRUE(notifier.notify(
        {QStringLiteral("conversation:3"), QStringLiteral("New message from Bekzat"), QStringLiteral("Second line")}));
    ASSERT_TRUE(notifier.notify(
        {QStringLiteral("conversation:5"), QStringLiteral("New message from Aida"), QStringLiteral("Hello")}));
    ASSERT_TRUE(waitForCalls(3));

    const auto &c = daemon.calls;
    EXPECT_EQ(c[0].replacesId, 0u);
    EXPECT_EQ(c[1].replacesId, 100u) << "the same conversation's notice is replaced, not stacked";
    EXPECT_EQ(c[2].replacesId, 0u) << "another conversation gets a notice of its own";
    EXPECT_EQ(c[1].body, QStringLiteral("Second line"));
    EXPECT_EQ(c[0].appIcon, QStringLiteral("app.velmora.Velmora"));
    EXPECT_EQ(c[0].hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("app.velmora.Velmora"));
    EXPECT_TRUE(c[0].actions.contains(QStringLiteral("default")));

    ASSERT_TRUE(waitUntil([&] { return notifier.isShowing(QStringLiteral("conversation:5")); }));
    QSignalSpy activated(&notifier, &DesktopNotifier::activated);
    emitSignal("ActionInvoked", {101u, QStringLiteral("reply")}); // not ours to act on
    emitSignal("ActionInvoked", {999u, QStringLiteral("default")}); // another program's notice
    emitSignal("ActionInvoked", {101u, QStringLiteral("default")});
    // One bus connection delivers its signals in order: once the last has acted, the two before it
    // have been handled too.
    ASSERT_TRUE(activated.wait(2000));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("conversation:5"));

    // Once the user closed it, the conversation's next notice is a new one.
    emitSignal("NotificationClosed", {100u, 2u});
    ASSERT_TRUE(waitUntil([&] { return !notifier.isShowing(QStringLiteral("conversation:3")); }));
    ASSERT_TRUE(notifier.notify({QStringLiteral("conversation:3"), QStringLiteral("t"), QStringLiteral("b")}));
    ASSERT_TRUE(waitForCalls(4));
    EXPECT_EQ(c[3].replacesId, 0u);
}

TEST_F(DesktopNotifierTest, ThePeersTextReachesAMarkupServerAsTextNotMarkup)
{
    // A server that renders markup gets the peer's words escaped; one that shows plain text gets them
    // as they are (escaping there would show "&lt;" to the user).
    struct Case {
        const char *text;
        const char *asMarkup;
    };
    const Case cases[] = {
        {"<a href=\"https://evil.example/\">open</a>", "&lt;a href=\"https://evil.example/\"&gt;open&lt;/a&gt;"},
        {"<img src=\"file:///etc/passwd\">", "&lt;img src=\"file:///etc/passwd\"&gt;"},
        {"x < 5 and y > 3", "x &lt; 5 and y &gt; 3"},
        {"Tom & Jerry &amp; co", "Tom &amp; Jerry &amp;amp; co"},
        {"plain words, \"quoted\" and 'single'", "plain words, \"quoted\" and 'single'"},
    };
    for (const bool markup : {true, false}) {
        daemon.calls.clear();
        daemon.capabilities = markup
            ? QStringList{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")}
            : QStringList{QStringLiteral("actions"), QStringLiteral("body")};
        if (markup)
            startDaemon();
        FreedesktopNotifier notifier(QDBusConnection::sessionBus());
        int n = 0;
        for (const Case &c : cases) {
            const QString text = QString::fromUtf8(c.text);
            ASSERT_TRUE(notifier.notify({QStringLiteral("conversation:%1").arg(++n), text, text}));
        }
        ASSERT_TRUE(waitForCalls(n));
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(cases[i].text);
            const QString expected = QString::fromUtf8(markup ? cases[i].asMarkup : cases[i].text);
            EXPECT_EQ(daemon.calls[i].summary, expected) << "markup server: " << markup;
            EXPECT_EQ(daemon.calls[i].body, expected) << "markup server: " << markup;
        }
    }
}

TEST_F(DesktopNotifierTest, WithoutABusTheCallerFallsBack)
{
    // No session bus at all (a bare X session, a container): the tray icon takes the notice.
    FreedesktopNotifier notifier(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_FALSE(notifier.notify({QStringLiteral("conversation:1"), QStringLiteral("t"), QStringLiteral("b")}));
}

// For scripts/notification_screenshot.sh: real notices on the real notification daemon of the
// session (dunst under Xvfb), left on screen for the screenshot. Disabled in ordinary runs.
TEST(DesktopNotifierOnADaemon, DISABLED_ShowsGroupedNotices)
{
    if (qEnvironmentVariableIsEmpty("VELMORA_NOTIFICATION_SHOT"))
        GTEST_SKIP() << "only for the notification screenshot";
    FreedesktopNotifier notifier(QDBusConnection::sessionBus());
    ASSERT_TRUE(notifier.notify({QStringLiteral("conversation:3"), QStringLiteral("New message from Bekzat Omurov"),
                                 QStringLiteral("Are you coming to class?")}));
    ASSERT_TRUE(waitUntil([&] { return notifier.isShowing(QStringLiteral("conversation:3")); }));
    ASSERT_TRUE(notifier.notify({QStringLiteral("conversation:3"), QStringLiteral("New message from Bekzat Omurov"),
                                 QStringLiteral("I saved you a seat in the second row")}));
    ASSERT_TRUE(notifier.notify({QStringLiteral("conversation:1"), QStringLiteral("New message from Ms. Karimova"),
                                 QStringLiteral("Homework for Friday: exercises 4 to 9")}));
    // Held on screen for the screenshot, not waiting for anything.
    QTest::qWait(qEnvironmentVariableIntValue("VELMORA_NOTIFICATION_SHOT") * 1000);
}

} // namespace

#include "desktop_notifier_test.moc"
