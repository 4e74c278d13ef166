// The messaging screens inside the real program against the dev server: what the user does and
// sees. With VELMORA_MESSAGES_SHOTS=<dir> the scenes are also saved as PNG files (light and dark,
// wide and narrow, Persian).
#include "app/root_window.h"
#include "app/velmora_app.h"
#include "core/config/app_config.h"
#include "core/router/router.h"
#include "core/services/api_service.h"
#include "core/services/chat_socket_service.h"
#include "core/services/storage_service.h"
#include "core/session/auth_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/adaptive_scaffold.h"
#include "core/widgets/bottom_sheet.h"
#include "core/widgets/dialog.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/list/painted_list_view.h"
#include "core/widgets/material_button.h"
#include "core/widgets/modal_overlay.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/state_view.h"
#include "core/widgets/text_field.h"
#include "features/messages/providers/chat_provider.h"
#include "features/messages/providers/chat_rules.h"
#include "features/messages/providers/conversation_list_model.h"
#include "features/messages/providers/message_list_model.h"
#include "features/messages/providers/typing_signal.h"
#include "features/messages/screens/conversation_screen.h"
#include "features/messages/screens/messages_screen.h"
#include "features/messages/widgets/composer.h"
#include "features/messages/widgets/contact_list.h"
#include "features/messages/widgets/conversation_header.h"
#include "features/messages/widgets/floating_button.h"
#include "features/messages/widgets/message_colors.h"
#include "features/messages/widgets/unread_follower.h"
#include "features/splash/screens/splash_screen.h"
#include "support/async.h"
#include "support/dev_server.h"
#include "support/wait_until.h"

#include "core/widgets/list/painted_list_view.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

// The event payloads below repeat these ids as plain 3 and 4, so a change here has to be made
// there too.
constexpr qint64 kBekzatChat = 3;
constexpr qint64 kSupportChat = 4;

// Runs the event loop for the full time with no condition to end it early, so it suits only pauses
// such as the one before a picture; the tests wait on conditions instead.
void pump(int ms) { QTest::qWait(ms); }

// One run of the program with its own preferences folder and secrets kept in memory. The
// constructor returns with the window shown at the sign-in page. The helpers check their waits
// with EXPECT, which records a failure but does not stop the test, so callers still assert on the
// pointer they get back.
class Scene {
public:
    Scene(const char *language, const char *theme, QSize size)
    {
        const QString prefs = dir.filePath(QStringLiteral("preferences.json"));
        {
            // A separate service writes the language and theme and is destroyed at the end of this
            // block, before the program opens the same file. The program then starts with them as
            // saved settings.
            StorageService seed(std::make_unique<MemorySecretStore>(), prefs);
            await(seed.init());
            seed.setLanguage(QString::fromLatin1(language));
            seed.setThemeMode(QString::fromLatin1(theme));
        }
        // The secret store is a new, empty one, so there is no session to restore and the start
        // has to end at /login.
        await(app->start(std::make_unique<StorageService>(std::make_unique<MemorySecretStore>(), prefs)));
        app->window()->resize(size);
        app->window()->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return app->router()->location() == QLatin1String("/login"); }, 8000));
    }
    ~Scene()
    {
        // The program goes first, while its preferences folder still exists. The chat socket is
        // reached through a free function and is not owned by the Scene, so it is disconnected by
        // hand to keep this channel out of the next test.
        app.reset();
        chatSocketService().disconnect();
    }

    void signIn(const char *user = "student", const char *password = "student123")
    {
        // Signs in through the provider, not the form. The home address depends on the role, so it
        // can be read only after the login has finished.
        EXPECT_TRUE(await(app->auth()->login(QString::fromLatin1(user), QString::fromLatin1(password))));
        const QString home = app->auth()->roleHome();
        app->router()->go(home);
        EXPECT_TRUE(waitUntil([&] { return app->router()->location() == home; }, 8000));
    }

    void save(const char *name)
    {
        // Without the variable this returns before the pause, so ordinary runs lose no time to
        // pictures.
        const QByteArray out = qgetenv("VELMORA_MESSAGES_SHOTS");
        if (out.isEmpty())
            return;
        pump(400); // entrance animations
        QDir().mkpath(QString::fromLocal8Bit(out));
        app->window()->grab().save(QString::fromLocal8Bit(out) + QLatin1Char('/') + QString::fromLatin1(name)
                                   + QStringLiteral(".png"));
    }

    // Returns the first descendant of that type, or null. Navigation creates and destroys screens,
    // so look them up again after moving instead of keeping the pointer.
    template<typename W>
    W *find() const
    {
        return app->window()->findChild<W *>();
    }
    ChatProvider *chat() const { return provider<ChatProvider>(); }

    // Opens /messages and waits for the list.
    MessagesScreen *messages()
    {
        app->router()->go(QStringLiteral("/messages"));
        EXPECT_TRUE(waitUntil(
            [&] {
                // The screen can exist before it is visible, and the provider can hold
                // conversations before the view has rows. All of these are needed before a test
                // may read row 0.
                auto *screen = find<MessagesScreen>();
                return screen && screen->isVisible() && chat() && !chat()->conversations().isEmpty()
                    && screen->listView()->model()->rowCount() > 0;
            },
            8000));
        return find<MessagesScreen>();
    }

    // Pushes the conversation and waits until its messages are shown.
    // Through the list's own tap when `from` is given, else by pushing the address.
    ConversationScreen *conversation(qint64 id, MessagesScreen *from = nullptr)
    {
        // The task is started without awaiting it, because the wait below has to run while it may
        // still be going on. Passing the list screen takes its openConversation() path, which
        // includes what the list does on return.
        if (from)
            startDetached(from->openConversation(id), from, QStringLiteral("open"));
        else
            startDetached(app->router()->push(QStringLiteral("/messages/%1").arg(id)), app->router(),
                          QStringLiteral("push"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The active id is optional, and an empty one never equals `id`, so the wait
                // cannot end before this conversation has become the active one.
                auto *screen = find<ConversationScreen>();
                // Events the test sends reach the screen only once the channel is up.
                return screen && chat()->activeConversationId() == id && !chat()->isLoadingMessages()
                    && screen->isVisible() && chatSocketService().isConnected();
            },
            8000));
        return find<ConversationScreen>();
    }

    QTemporaryDir dir;
    std::unique_ptr<VelmoraApp> app = std::make_unique<VelmoraApp>();
};

// One server process serves the whole suite, and its state is put back before each test. Tests may
// therefore rely on the seeded ids and counts, but not on anything an earlier test did.
class MessagesScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The pointer is stored before start() is checked, so the teardown deletes the server even
        // when it did not come up; SetUp() then fails each test on isRunning().
        server = new DevServer;
        ASSERT_TRUE(server->start()) << server->output().toStdString();
        // Both settings hold for the whole process. With no splash delay and no modal animation
        // the waits measure the program's work, not its timing effects.
        SplashScreen::setDelays(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        ModalOverlay::setAnimationDuration(0, 0);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server && server->isRunning());
        // The origin has to be in place before a test builds its Scene, since the program starts
        // talking to the server from there on.
        AppConfig::setServerOriginForTesting(server->origin());
        server->admin(QStringLiteral("reset"));
        server->admin(QStringLiteral("socket/reset"));
        server->admin(QStringLiteral("chat/reset"));
        // This comes after the resets so that they cannot undo it. Checks such as `before + 1`
        // need a conversation in which nothing but the test adds messages.
        server->admin(QStringLiteral("chat/bot"), R"({"enabled":false})");
    }
    // The body is joined as text, so `payload` must already be valid JSON. With "chat:typing" and
    // {"isTyping":true} the result is
    // {"userId":1,"event":"chat:typing","payload":{"isTyping":true}}.
    void emitToStudent(const char *event, const QByteArray &payload)
    {
        server->admin(QStringLiteral("socket/emit"),
                      QByteArray(R"({"userId":1,"event":")") + event + R"(","payload":)" + payload + "}");
    }
    static DevServer *server;
};
DevServer *MessagesScreens::server = nullptr;

TEST_F(MessagesScreens, ListShowsUnreadPresenceAndTickets)
{
    Scene s("en", "light", QSize(1280, 820));
    s.signIn();
    MessagesScreen *screen = s.messages();
    ASSERT_TRUE(screen);
    PaintedListView *list = screen->listView();
    // The five rows are the server's data after a reset; the failed-reload test counts on the same
    // number.
    ASSERT_EQ(list->model()->rowCount(), 5);
    const QString first = list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(first.contains(QStringLiteral("2 unread"))) << first.toStdString();
    s.save("messages_list_light");

    // Returning from a conversation reloads the list: its unread count is gone.
    const int requests = s.chat()->conversationListRequests();
    // Opened through the list screen, not by address, because the reload on return is what is
    // being tested.
    ConversationScreen *conversation = s.conversation(1, screen);
    ASSERT_TRUE(conversation);
    // The server has the read mark once the list's count for it drops.
    ConversationListModel *model = s.chat()->conversationModel();
    // A reload can leave the conversation without a row for a moment, so rowOf() is checked for a
    // negative result before at() uses it.
    ASSERT_TRUE(waitUntil([&] { return model->rowOf(1) >= 0 && model->at(model->rowOf(1)).unread == 0; }, 5000));
    s.app->router()->back();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.chat()->conversationListRequests() > requests && !s.chat()->isLoading(); }, 5000));
    EXPECT_FALSE(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("unread")));

    s.app->window()->resize(380, 760);
    s.save("messages_list_narrow");
}

// The list reloads after every message and presence event. A reload the server fails keeps the
// list on screen; only a first load with nothing to show gives the error view with Retry.
TEST_F(MessagesScreens, AFailedReloadKeepsTheListOnlyAFailedFirstLoadOffersRetry)
{
    Scene s("en", "light", QSize(1280, 820));
    // Failing from the sign-in on: the unread count's background load has nothing to show either.
    const QByteArray failing = R"({"status":500,"path":"/api/chat/conversations"})";
    server->admin(QStringLiteral("faults"), failing);
    s.signIn();
    s.app->router()->go(QStringLiteral("/messages"));
    // messages() cannot be used here, as it waits for rows that this load never brings. The
    // request count tells a load that has ended from one that has not begun, since isLoading() is
    // false in both.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return s.find<MessagesScreen>() && s.chat() && s.chat()->conversationListRequests() > 0
                && !s.chat()->isLoading();
        },
        8000));
    MessagesScreen *screen = s.find<MessagesScreen>();
    auto *view = screen->findChild<StateView *>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->shown(), StateView::Shown::error);

    server->admin(QStringLiteral("faults"), "{}");
    // The fault is lifted before the click, so the button's own request is the one that succeeds.
    view->errorView()->retryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.chat()->conversations().isEmpty() && !s.chat()->isLoading(); }, 8000));
    EXPECT_EQ(view->shown(), StateView::Shown::content);
    // An event emitted before the channel is up would not reach the program, and no reload would
    // follow.
    ASSERT_TRUE(QTest::qWaitFor([] { return chatSocketService().isConnected(); }, 8000));

    server->admin(QStringLiteral("faults"), failing);
    const int requests = s.chat()->conversationListRequests();
    // The presence event makes the program reload by itself. The count taken just before shows
    // that a new request was made, and isLoading() shows that it has ended.
    emitToStudent("chat:presence", R"({"kind":"user","id":2,"status":"online"})");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.chat()->conversationListRequests() > requests && !s.chat()->isLoading(); }, 8000));
    // The failure is recorded in the provider, yet the view stays on content with its five rows:
    // an error alone does not bring up the error view while there is something to show.
    EXPECT_TRUE(s.chat()->error());
    EXPECT_EQ(view->shown(), StateView::Shown::content);
    EXPECT_EQ(screen->listView()->model()->rowCount(), 5);
    server->admin(QStringLiteral("faults"), "{}");
}

TEST_F(MessagesScreens, UnreadCountOnTheMessagesDestination)
{
    Scene s("en", "light", QSize(1280, 820));
    s.signIn();
    auto *shell = s.find<AdaptiveScaffold>();
    ASSERT_TRUE(shell);
    // From here on the badge follows the unread count for the destination with this address; the
    // test never sets the number itself.
    messages_badge::follow(shell, QStringLiteral("/messages"));
    // Two from the teacher, one in the class group, one from the classmate.
    const auto badgeShown = [&] {
        // The buttons are gathered anew at each poll. Hidden ones with the same name are passed
        // over, and the first visible one decides the answer.
        for (QAbstractButton *b : shell->findChildren<QAbstractButton *>())
            if (b->accessibleName() == QStringLiteral("Messages") && b->isVisible())
                // The count is a whole item of the description ("4", or "Unread, 4"): 14 is not 4.
                return b->accessibleDescription().split(QStringLiteral(", ")).contains(QStringLiteral("4"));
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(badgeShown, 5000));
    s.save("messages_unread_badge");
}

TEST_F(MessagesScreens, ConversationBubblesTypingAndSending)
{
    Scene s("en", "light", QSize(1280, 820));
    s.signIn();
    s.messages();
    ConversationScreen *screen = s.conversation(kBekzatChat);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->header()->title(), QStringLiteral("Bekzat Omurov"));
    emitToStudent("chat:typing", R"({"conversationId":3,"user":{"name":"Bekzat Omurov"},"isTyping":true})");
    // The event travels through the server and the socket, so the header is polled rather than
    // read once.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->header()->subtitle() == QStringLiteral("Bekzat Omurov typing\u2026"); }, 3000));
    screen->composer()->setTextQuietly(QStringLiteral("I will bring the worksheet tomorrow"));
    s.save("messages_conversation_light");

    // Two presses of send: one message.
    const int before = int(s.chat()->messages().size());
    // A task runs as far as its first suspension when it is called, so the first send is already
    // under way when the second begins. Both are kept and awaited before counting, so a late
    // second message could not be missed.
    QCoro::Task<void> first = screen->send();
    QCoro::Task<void> second = screen->send();
    EXPECT_TRUE(screen->isSending());
    await(std::move(second));
    await(std::move(first));
    EXPECT_EQ(int(s.chat()->messages().size()), before + 1);
    EXPECT_TRUE(screen->composer()->text().isEmpty());
    // The list has to follow the user's own message down to the end.
    EXPECT_TRUE(screen->messageList()->isAtEnd());

    // Eight files picked: the first six go, as one message.
    QTemporaryDir files;
    QStringList paths;
    for (int i = 0; i < 8; ++i) {
        paths.append(files.filePath(QStringLiteral("note-%1.txt").arg(i)));
        // The file object is destroyed at the end of each round, which closes the file and writes
        // out its byte before the upload reads it.
        QFile f(paths.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    await(screen->attachFiles(paths));
    // One message for the text above and one for the files together, not one per file. Of the
    // eight paths, six become attachments and two are left out.
    ASSERT_EQ(int(s.chat()->messages().size()), before + 2);
    EXPECT_EQ(s.chat()->messages().back().attachments.size(), 6);

    s.app->window()->resize(380, 760);
    s.save("messages_conversation_narrow");
}

// A send takes only what it sent out of the composer: words typed while the message was on its way
// stay there (and in the draft).
TEST_F(MessagesScreens, SendingKeepsWhatWasTypedMeanwhile)
{
    Scene s("en", "light", QSize(1280, 820));
    s.signIn();
    s.messages();
    ConversationScreen *screen = s.conversation(kBekzatChat);
    ASSERT_TRUE(screen);
    struct Case {
        const char *sent;
        const char *meanwhile; // the composer's text while the message is on its way
        const char *left;
    };
    // The sent text is taken off the front and the blanks before the rest go with it: "See you at
    // nine\nand bring the atlas" leaves "and bring the atlas". The last row no longer begins with
    // what was sent, so the whole text stays.
    const Case cases[] = {
        {"See you at nine", "See you at nine", ""},
        {"See you at nine", "See you at nine\nand bring the atlas", "and bring the atlas"},
        {"See you at nine  ", "See you at nine  where?", "where?"},
        {"Thanks", "Actually, never mind", "Actually, never mind"},
    };
    for (const Case &c : cases) {
        screen->composer()->setTextQuietly(QString::fromUtf8(c.sent));
        // By the time this returns, send() has read the composer and is waiting for the server.
        // Replacing the text now stands for the user typing in the meantime.
        QCoro::Task<void> sending = screen->send();
        ASSERT_TRUE(screen->isSending());
        screen->composer()->setTextQuietly(QString::fromUtf8(c.meanwhile));
        await(std::move(sending));
        EXPECT_EQ(screen->composer()->text(), QString::fromUtf8(c.left)) << c.meanwhile;
        // The draft is checked along with the composer, as the two must agree: a sent text left in
        // the draft could come back later.
        EXPECT_EQ(s.chat()->draft(kBekzatChat), QString::fromUtf8(c.left)) << c.meanwhile;
    }
}

// A pasted picture is written to the session folder only to be uploaded: the file goes once the
// upload has finished, whether it was sent or failed.
TEST_F(MessagesScreens, PastedPictureFileGoesAfterItsUpload)
{
    Scene s("en", "light", QSize(1280, 820));
    s.signIn();
    s.messages();
    ConversationScreen *screen = s.conversation(kBekzatChat);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(SessionScope::current());
    // The folder belongs to the signed-in session, so it can be asked for only after signIn(). The
    // helper below lists it again at each call.
    const QDir cache(SessionScope::current()->cacheDir());
    const auto pasted = [&] { return cache.entryList({QStringLiteral("pasted-*.png")}, QDir::Files); };
    struct Case {
        const char *name;
        int status; // forced answer of the upload; 0 for the server's own
        int added;
    };
    // A status of 0 sets no fault and the upload adds one message; 500 makes the server refuse it
    // and adds none. The reset at the end of each round lifts the fault.
    const Case cases[] = {{"sent", 0, 1}, {"refused", 500, 0}};
    for (const Case &c : cases) {
        if (c.status)
            server->admin(QStringLiteral("faults"),
                          QByteArray(R"({"path":"/api/chat/conversations/3/attachments","status":)")
                              + QByteArray::number(c.status) + "}");
        const int before = int(s.chat()->messages().size());
        QImage picture(24, 24, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        // The mask belongs to the whole process, so it is changed only around the signal and then
        // put back. The file is written while the signal is being delivered, and so under this
        // mask.
        const mode_t umaskBefore = ::umask(022); // the common one, which would leave the file 0644
        Q_EMIT screen->composer()->imagePasted(picture);
        ::umask(umaskBefore);
        ASSERT_EQ(pasted().size(), 1) << c.name; // written, and on its way
        // The mask keeps the owner, group and other bits and drops the 0x0700 group, which
        // describes the current user and would repeat the owner's rights. A 0644 file would give
        // 0x6044 here; the expected value is 0x6000.
        EXPECT_EQ(QFileInfo(cache.filePath(pasted().first())).permissions() & QFile::Permissions(0x7077),
                  QFile::ReadOwner | QFile::WriteOwner)
            << c.name << ": the user's picture is the user's alone";
        // The file goes once the upload has finished, sent or refused: a refused one added nothing.
        EXPECT_TRUE(waitUntil([&] { return pasted().isEmpty(); }, 5000)) << c.name;
        // The message may join the list a little after the file has gone, so this is a wait of its
        // own. For the refused upload it holds at once, and the next line confirms the count.
        EXPECT_TRUE(waitUntil([&] { return int(s.chat()->messages().size()) == before + c.added; }, 5000)) << c.name;
        EXPECT_EQ(int(s.chat()->messages().size()), before + c.added) << c.name;
        server->admin(QStringLiteral("reset"));
    }
}

// A message of the open conversation is read only when the user can see it: while the window is
// minimised or another window is active it stays unread and is announced; it is marked read when
// the window comes back.
TEST_F(MessagesScreens, OpenConversationStaysUnreadWhileTheWindowIsAway)
{
    Scene s("en", "light", QSize(1280, 820));
    s.signIn();
    s.messages();
    ConversationScreen *screen = s.conversation(kBekzatChat);
    ASSERT_TRUE(screen);
    QWidget *window = s.app->window();
    // Without a parent this is a top-level window of its own, so it can take the activation away
    // from the program's window.
    QWidget other;
    other.resize(200, 100);
    struct Case {
        const char *name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"minimised", [&] { window->showMinimized(); }},
        {"another window active",
         [&] {
             other.show();
             other.activateWindow();
             QTest::qWaitForWindowActive(&other);
         }},
    };
    // Raised before each use, so the rounds send 9301 and 9302. With ids of their own, the check
    // on the last message cannot be met by the one from the round before.
    qint64 messageId = 9300;
    for (const Case &c : cases) {
        // Each round starts in front with the conversation seen, so that the change to unseen
        // comes from c.leave() and not from the round before.
        window->showNormal();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << c.name;
        ASSERT_TRUE(waitUntil([&] { return s.chat()->isConversationSeen(); }, 3000)) << c.name;
        c.leave();
        ASSERT_TRUE(waitUntil([&] { return !s.chat()->isConversationSeen(); }, 3000)) << c.name;
        ASSERT_FALSE(window->isActiveWindow() && !window->isMinimized()) << c.name;
        // Empty means that no message of this conversation has arrived yet; once set, it holds the
        // flag the signal carried. A plain bool could not tell "not yet" from "not seen".
        std::optional<bool> announcedAsSeen;
        // The handler writes to a variable of this round through a reference, so it is
        // disconnected before the round ends.
        const QMetaObject::Connection watch = QObject::connect(s.chat(), &ChatProvider::messageArrived, screen,
                                                               [&](qint64 id, const chat::ChatMessage &, bool active) {
                                                                   if (id == kBekzatChat)
                                                                       announcedAsSeen = active;
                                                               });
        // Taken while the window is away. The count must be the same after the message has arrived
        // and higher once the window is back.
        const int marks = s.chat()->readMarkRequests();
        ++messageId;
        emitToStudent("chat:message",
                      QByteArray(R"({"conversation_id":3,"message_id":)") + QByteArray::number(messageId)
                          + R"(,"body":"are you there?"})");
        ASSERT_TRUE(QTest::qWaitFor([&] { return announcedAsSeen.has_value(); }, 5000)) << c.name;
        QObject::disconnect(watch);
        EXPECT_FALSE(*announcedAsSeen) << c.name; // announced, not taken as read
        // The message has joined the open conversation: a read mark would have left with it.
        EXPECT_TRUE(waitUntil([&] { return s.chat()->messages().back().idText() == QString::number(messageId); }))
            << c.name;
        EXPECT_EQ(s.chat()->readMarkRequests(), marks) << c.name;
        EXPECT_GE(s.chat()->totalUnread(), 1) << c.name;

        // The other window is hidden first so that it cannot keep the activation; showNormal()
        // undoes the minimising. The round is the same for both cases.
        other.hide();
        window->showNormal();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << c.name;
        // Coming back is enough to send the read mark: the test neither scrolls nor clicks.
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.chat()->readMarkRequests() > marks; }, 3000)) << c.name;
    }
}

TEST_F(MessagesScreens, TicketLineWinsOverTyping)
{
    Scene s("en", "dark", QSize(1280, 820));
    s.signIn();
    s.messages();
    ConversationScreen *screen = s.conversation(kSupportChat);
    ASSERT_TRUE(screen);
    emitToStudent("chat:typing", R"({"conversationId":4,"user":{"name":"Velmora Support"},"isTyping":true})");
    // The subtitle is expected not to change, so it cannot show that the event has arrived.
    // Waiting for the provider to hold a typing name makes the check below mean something.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.chat()->typingNames().isEmpty(); }, 3000));
    EXPECT_EQ(screen->header()->subtitle(), QStringLiteral("Ticket 1042 \u00B7 open"));
    s.save("messages_ticket_dark");
}

TEST_F(MessagesScreens, ContactsSheetAndTicketDialog)
{
    Scene s("en", "light", QSize(1280, 820));
    s.signIn();
    MessagesScreen *screen = s.messages();
    ASSERT_TRUE(screen);
    // The task stays open for as long as the sheet waits for an answer, so awaiting it here would
    // keep the test from ever reaching the sheet.
    startDetached(screen->newDirectMessage(), screen, QStringLiteral("direct"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.find<BottomSheet>() != nullptr; }, 5000));
    s.save("messages_contacts_sheet");
    s.find<BottomSheet>()->done(-1);
    // Waits until the sheet object itself is gone, not just closed, before the dialog is opened.
    ASSERT_TRUE(waitUntil([&] { return s.find<BottomSheet>() == nullptr; }, 5000));

    // The ticket dialog from the address; a subject of blanks creates nothing.
    const int conversations = int(s.chat()->conversations().size());
    s.app->router()->go(QStringLiteral("/messages?support=1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.find<Dialog>() != nullptr; }, 5000));
    Dialog *dialog = s.find<Dialog>();
    TextField *subject = dialog->findChild<TextField *>();
    ASSERT_TRUE(subject);
    // This subject is only for the picture; the blanks set after it are what the dialog is closed
    // with.
    subject->setText(QStringLiteral("Cannot upload my homework"));
    s.save("messages_ticket_dialog");
    subject->setText(QStringLiteral("   "));
    dialog->actionButton(1)->click();
    // The dialog closed without a ticket: a fresh list holds as many conversations as before.
    ASSERT_TRUE(waitUntil([&] { return s.find<Dialog>() == nullptr; }, 5000));
    await(s.chat()->loadConversations());
    EXPECT_EQ(int(s.chat()->conversations().size()), conversations);
}

TEST_F(MessagesScreens, ContactsSheetPicksByKeyAndByClick)
{
    Scene s("en", "light", QSize(1280, 820));
    s.signIn();
    MessagesScreen *screen = s.messages();
    ASSERT_TRUE(screen);
    // Each pick closes the sheet, so the helper opens a new one and returns its list, or null if
    // none appeared.
    const auto openSheet = [&]() -> ContactListView * {
        startDetached(screen->newDirectMessage(), screen, QStringLiteral("direct"));
        EXPECT_TRUE(waitUntil(
            [&] {
                BottomSheet *sheet = s.find<BottomSheet>();
                auto *list = sheet ? sheet->findChild<ContactListView *>() : nullptr;
                // Row 1 must also have been laid out, because the second half of the test clicks
                // at the centre of its rectangle.
                return list && list->isVisible() && list->model()->rowCount() > 1
                    && list->visualRect(list->model()->index(1, 0)).isValid();
            },
            5000));
        BottomSheet *sheet = s.find<BottomSheet>();
        return sheet ? sheet->findChild<ContactListView *>() : nullptr;
    };

    // Enter on the first row: Bekzat, who already has a conversation with the student.
    ContactListView *list = openSheet();
    ASSERT_TRUE(list);
    const QAbstractItemModel *model = list->model();
    ASSERT_GE(model->rowCount(), 2);
    // The server's order matters here: Enter acts on the first row and the click on the second.
    // Presence is spoken for the contact who is online, while Aliya's text ends after her role.
    EXPECT_EQ(model->index(0, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Bekzat Omurov, classmate, online"));
    EXPECT_EQ(model->index(1, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Aliya Toktogulova, classmate"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    // Picking someone the student already talks to has to open conversation 3 again instead of
    // starting another.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.chat()->activeConversationId() == kBekzatChat; }, 5000));
    // The active id can change before the header does, so the title is polled together with the
    // end of the loading.
    const auto shownTitle = [&](const QString &title) {
        return QTest::qWaitFor(
            [&] {
                auto *conversation = s.find<ConversationScreen>();
                return conversation && conversation->isVisible() && !s.chat()->isLoadingMessages()
                    && conversation->header()->title() == title;
            },
            5000);
    };
    EXPECT_TRUE(shownTitle(QStringLiteral("Bekzat Omurov")));

    // A click on the second row starts a conversation with Aliya.
    screen = s.messages();
    ASSERT_TRUE(screen);
    // The old screen has to be destroyed first. find() returns the first match, and a leftover
    // screen could be taken for the new one when the title is checked.
    ASSERT_TRUE(waitUntil([&] { return s.find<ConversationScreen>() == nullptr; }, 5000));
    list = openSheet();
    ASSERT_TRUE(list);
    const QRect second = list->visualRect(list->model()->index(1, 0));
    ASSERT_TRUE(second.isValid());
    // An item view handles mouse events on its viewport, and visualRect() is given in the
    // viewport's coordinates, so the point needs no mapping.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // The id is empty while no conversation is open, so it is tested before it is read. The server
    // chooses the new id; anything but 3 will do, and the title then shows whose conversation it
    // is.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.chat()->activeConversationId() && *s.chat()->activeConversationId() != kBekzatChat; }, 5000));
    EXPECT_TRUE(shownTitle(QStringLiteral("Aliya Toktogulova")));
}

TEST_F(MessagesScreens, ReconnectingBarWhileTheChannelIsDown)
{
    Scene s("en", "light", QSize(1280, 820));
    s.signIn();
    s.messages();
    ConversationScreen *screen = s.conversation(kBekzatChat);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(QTest::qWaitFor([] { return chatSocketService().isConnected(); }, 5000));
    // The bar is a child of the screen even while hidden, so the same pointer serves before,
    // during and after the break.
    auto *bar = screen->findChild<ReconnectingBar *>();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());
    // The channel stays down for four seconds, which leaves time to see the bar and save its
    // picture. The later wait of up to 15 seconds covers those four and the program's own attempts
    // to connect again.
    server->admin(QStringLiteral("socket/restart"), R"({"downMs":4000})");
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible(); }, 5000));
    EXPECT_TRUE(s.chat()->isChannelDown());
    EXPECT_EQ(bar->text(), QStringLiteral("Reconnecting\u2026"));
    // A widget can count as visible and still have no height, in which case the user would see
    // nothing.
    EXPECT_GT(bar->height(), 0);
    s.save("messages_reconnecting");
    ASSERT_TRUE(waitUntil([&] { return !s.chat()->isChannelDown(); }, 15000));
    EXPECT_FALSE(bar->isVisible());
}

// The share of a row's left and right thirds painted in `colour` (a bubble's fill).
std::pair<double, double> fillAtSides(PaintedListView *list, int row, const QColor &colour)
{
    const QRect r = list->visualRect(list->model()->index(row, 0));
    const QImage shot = list->viewport()->grab(r).toImage();
    // The middle third is left out, since a wide bubble from either side can reach into it. The
    // sizes come from the image itself, so the shares do not depend on the screen's pixel ratio.
    const int third = shot.width() / 3;
    int left = 0;
    int right = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < third; ++x) {
            // Each comparison adds 0 or 1. Only exact matches count, so text and smoothed edges
            // lower the share. In a 300 by 40 image a third holds 4000 pixels, and 800 matches
            // give 0.2.
            left += shot.pixelColor(x, y).rgb() == colour.rgb();
            // Counts inwards from the right edge: x = 0 reads the last column, so both sides cover
            // the same number of pixels.
            right += shot.pixelColor(shot.width() - 1 - x, y).rgb() == colour.rgb();
        }
    // The lower limit of 1 keeps the division valid for an image less than three pixels wide.
    const double area = std::max(1, third * shot.height());
    return {left / area, right / area};
}

TEST_F(MessagesScreens, PersianLayout)
{
    Scene s("fa", "light", QSize(1280, 820));
    s.signIn();
    MessagesScreen *list = s.messages();
    ASSERT_TRUE(list);
    // The direction is checked on the screen and on its list, because the list paints its rows
    // itself and needs the direction for its own layout.
    EXPECT_EQ(list->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(list->listView()->layoutDirection(), Qt::RightToLeft);
    s.save("messages_list_fa");
    ConversationScreen *screen = s.conversation(kBekzatChat);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->messageList()->layoutDirection(), Qt::RightToLeft);
    // The user's own bubble sits at the trailing edge, which is the left one in Persian; the
    // classmate's at the right.
    screen->composer()->setTextQuietly(QStringLiteral("\u0633\u0644\u0627\u0645"));
    await(screen->send());
    PaintedListView *messages = screen->messageList();
    // The row has to be on screen before it is grabbed, as the colours are read from what the
    // viewport paints.
    ASSERT_TRUE(waitUntil([&] { return messages->isAtEnd(); }, 3000));
    const int mine = messages->model()->rowCount() - 1;
    int theirs = -1;
    // Walks up from the row above the user's own and stops at the nearest message of the classmate
    // that is at least partly in view. The same index is used for the provider's messages and the
    // model's rows, so the two must stay in step.
    for (int row = mine - 1; row >= 0 && theirs < 0; --row)
        if (s.chat()->messages().at(row).senderId == QStringLiteral("101")
            && messages->visualRect(messages->model()->index(row, 0)).intersects(messages->viewport()->rect()))
            theirs = row;
    const QColor primary = AppTheme::current().palette.primary;
    const auto [mineLeft, mineRight] = fillAtSides(messages, mine, primary);
    // More than a twentieth of the left third must carry the fill, and the right third less than a
    // fifth of that share: with 0.30 on the left, the right must stay below 0.06. Comparing the
    // sides tolerates a few stray pixels.
    EXPECT_GT(mineLeft, 0.05);
    EXPECT_LT(mineRight, mineLeft / 5);
    if (theirs >= 0) {
        const auto [theirLeft, theirRight] = fillAtSides(messages, theirs, MessageColors::otherBubble());
        EXPECT_GT(theirRight, 0.05);
        EXPECT_LT(theirLeft, theirRight / 5);
    } else {
        // Finding no such row fails the test, so the classmate's half of the check cannot be
        // skipped unnoticed.
        ADD_FAILURE() << "no message of the classmate on screen";
    }
    s.save("messages_conversation_fa");
}

// The typing events of the composer, on a clock the test turns by hand.
class FakeClock final : public TypingSignal::Clock {
public:
    // Holds one callback at a time: a new start replaces the one that was waiting, just as
    // restarting a single-shot timer would.
    void start(int ms, std::function<void()> fire) override
    {
        pendingMs = ms;
        m_fire = std::move(fire);
    }
    void cancel() override { m_fire = nullptr; }
    bool isPending() const override { return bool(m_fire); }
    void elapse()
    {
        // The callback is moved out and the field cleared before the call, so isPending() is
        // already false while it runs and a callback that starts the clock again keeps its new
        // entry. After cancel() nothing is held and nothing is called.
        auto fire = std::move(m_fire);
        m_fire = nullptr;
        if (fire)
            fire();
    }
    // Keeps the last requested pause even after the clock has fired or been cancelled; isPending()
    // tells whether one is running.
    int pendingMs = 0;

private:
    std::function<void()> m_fire;
};

// An upload the server refuses sends nothing: the composer keeps its text, and the failed-upload
// row's Retry sends the same files again, as one message.
TEST_F(MessagesScreens, RefusedUploadKeepsTheTextAndOffersRetry)
{
    Scene s("en", "light", QSize(1280, 820));
    s.signIn();
    s.messages();
    ConversationScreen *screen = s.conversation(kBekzatChat);
    ASSERT_TRUE(screen);
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("homework.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x = 2");
    // Closed by hand, since the object lives until the end of the test and the upload must find
    // the content on disk.
    f.close();
    screen->composer()->setTextQuietly(QStringLiteral("Here is my homework"));
    const int before = int(s.chat()->messages().size());

    server->admin(QStringLiteral("faults"), R"({"path":"/api/chat/conversations/3/attachments","status":500})");
    // The task finishes normally even though the server refuses the upload; the outcome is read
    // from the screen's state instead.
    await(screen->attachFiles({path}));
    EXPECT_EQ(int(s.chat()->messages().size()), before);
    EXPECT_EQ(screen->composer()->text(), QStringLiteral("Here is my homework"));
    // The paths are kept as they were given, which is what lets Retry send the same files without
    // asking for them again.
    EXPECT_EQ(screen->failedUpload(), QStringList{path});
    auto *retry = screen->findChild<QAbstractButton *>(QStringLiteral("uploadRetry"));
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    EXPECT_EQ(retry->accessibleName(), QStringLiteral("Retry"));

    server->admin(QStringLiteral("reset"));
    // The click starts an upload that the test has no task for, so the new message is awaited by
    // polling.
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return int(s.chat()->messages().size()) == before + 1; }, 10000));
    EXPECT_EQ(s.chat()->messages().back().attachments.size(), 1);
    EXPECT_TRUE(screen->failedUpload().isEmpty());
    EXPECT_FALSE(retry->isVisible());
    // The upload never takes the composer's text along, neither when it fails nor when it
    // succeeds.
    EXPECT_EQ(screen->composer()->text(), QStringLiteral("Here is my homework"));
}

TEST(TypingSignalTest, TrueAtOnceFalseAfterTheLastEditNoneOnLeaving)
{
    QList<bool> sent;
    auto clock = std::make_unique<FakeClock>();
    // The signal takes ownership of the clock, so this plain pointer is what the test turns it
    // with; it is good for as long as `typing` lives.
    FakeClock *c = clock.get();
    TypingSignal typing([&](bool t) { sent.append(t); }, std::move(clock));
    typing.edited();
    typing.edited();
    // Every edit reports true at once, not just the first, and each one starts the two-second
    // pause afresh.
    EXPECT_EQ(sent, (QList<bool>{true, true}));
    EXPECT_EQ(c->pendingMs, 2000);
    c->elapse();
    // Two edits are followed by a single false, because the second start replaced the first
    // callback.
    EXPECT_EQ(sent, (QList<bool>{true, true, false}));
    typing.edited();
    typing.stop(); // the screen goes away within the pause
    c->elapse();
    // stop() drops the waiting callback without reporting false, so turning the clock afterwards
    // adds nothing to the list.
    EXPECT_EQ(sent, (QList<bool>{true, true, false, true}));
}

} // namespace
