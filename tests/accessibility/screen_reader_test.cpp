// The whole program under a screen reader: the AT-SPI bridge on, and a reader that walks the whole
// accessible tree over the accessibility bus after every change of screen (lessons opened by the
// card's own action and left, a conversation, an exam, the painted lists, a language switch, a
// sign-out), several times in a row. The objects it met on earlier screens are asked again, as a
// screen reader's cache does: an object that went away answers with an error, and nothing crashes.
//
// Runs through support/a11y_session.sh (its own X display and D-Bus session), as ctest does.
#include "accessibility/atspi_client.h"
#include "core/router/app_router.h"
#include "core/widgets/content_web_view.h"
#include "features/dashboard/widgets/topic_card.h"
#include "support/dev_server_suite.h"
#include "support/route_tour.h"

#include <QAccessible>
#include <gtest/gtest.h>

namespace {

const QString kExamAttempt = QStringLiteral("/exam/attempt/5f0c1a2e-0b7e-4d7a-9c11-0a1b2c3d4e01");

class ScreenReader : public DevServerSuite {
protected:

    // Walks the whole tree, then asks again every object met before that the walk no longer
    // reached. The bridge learns of new windows and pages as the event loop turns: the walk is
    // repeated (up to a few seconds) until it reaches what `shows` looks for. Returns the walk.
    atspi::Walk look(const QString &after, const std::function<bool(const atspi::Walk &)> &shows = reachesAnything)
    {
        atspi::Walk walk;
        QDeadlineTimer deadline(8000);
        for (;;) {
            const bool inTime = atspi::walkAside([&] {
                walk = reader.walkAll();
                QSet<atspi::Ref> gone = met;
                gone.subtract(walk.refs);
                reader.revisit(gone);
            });
            EXPECT_TRUE(inTime) << after.toStdString() << ": the walk did not end";
            EXPECT_TRUE(walk.failure.isEmpty()) << after.toStdString() << ": " << walk.failure.toStdString();
            met.unite(walk.refs);
            if (shows(walk) || deadline.hasExpired())
                break;
            pump(200);
        }
        EXPECT_TRUE(shows(walk)) << after.toStdString() << ": the walk did not reach what it looks for\n"
                                 << describe(walk).toStdString();
        return walk;
    }

    // More than the window's frame: the page's own objects.
    static bool reachesAnything(const atspi::Walk &walk) { return walk.nodes.size() > 15; }
    static std::function<bool(const atspi::Walk &)> reaches(const QString &name)
    {
        return [name](const atspi::Walk &walk) {
            return walk.reached([&](const atspi::Node &node) { return node.name == name; });
        };
    }
    // The dashboard's topic cards, by the names a screen reader reads.
    static std::function<bool(const atspi::Walk &)> reachesTopicCards(HomeApp &h)
    {
        QSet<QString> names;
        for (TopicCard *card : h.app->window()->findChildren<TopicCard *>())
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card))
                names.insert(iface->text(QAccessible::Name));
        return [names](const atspi::Walk &walk) {
            return !names.isEmpty() && walk.reached([&](const atspi::Node &node) { return names.contains(node.name); });
        };
    }

    static QString describe(const atspi::Walk &walk)
    {
        QString out = QStringLiteral("%1 objects, %2 calls, %3 answered with an error\n")
                          .arg(walk.nodes.size())
                          .arg(walk.calls)
                          .arg(walk.errors);
        for (const atspi::Node &node : walk.nodes)
            out += QString(node.depth * 2, u' ') + node.roleName + QStringLiteral(" \"") + node.name
                + QStringLiteral("\"\n");
        return out;
    }

    bool settle(HomeApp &h)
    {
        pump(120);
        const bool loaded = waitUntil([&] { return !showsSpinner(h.app->window()); }, 15000);
        pump(200);
        return loaded;
    }

    // Opens the dashboard's n-th topic card through its accessible action, as a screen reader user
    // does; the lesson's location, or empty.
    QString pressTopicCard(HomeApp &h, int n, const atspi::Walk &dashboard)
    {
        const QList<TopicCard *> cards = h.app->window()->findChildren<TopicCard *>();
        if (cards.isEmpty())
            return {};
        TopicCard *card = cards.at(n % cards.size());
        const qint64 nodeId = card->topic().nodeId;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card);
        const QString name = iface ? iface->text(QAccessible::Name) : QString();
        atspi::Ref target;
        for (const atspi::Node &node : dashboard.nodes)
            if (!name.isEmpty() && node.name == name)
                target = node.ref;
        if (target.path.isEmpty()) {
            ADD_FAILURE() << "the walk did not reach the topic card " << name.toStdString();
            return {};
        }
        bool pressed = false;
        atspi::walkAside([&] { pressed = reader.press(target); });
        EXPECT_TRUE(pressed) << name.toStdString();
        const QString location = QStringLiteral("/topic/%1").arg(nodeId);
        EXPECT_TRUE(waitUntil([&] { return h.app->router()->location() == location; }))
            << h.app->router()->location().toStdString();
        return location;
    }

    atspi::Client reader;
    QSet<atspi::Ref> met;
};

TEST_F(ScreenReader, WalksTheWholeTreeAfterEveryChangeOfScreen)
{
    HomeApp h(server->origin(), QStringLiteral("en"), QStringLiteral("light"), QSize(1100, 800));
    ASSERT_EQ(reader.connect(), QString())
        << "run through tests/support/a11y_session.sh, which starts the accessibility bus";
    ASSERT_TRUE(h.signIn(QStringLiteral("student"), QStringLiteral("student123")));
    ASSERT_TRUE(settle(h));
    atspi::Walk home = look(QStringLiteral("signing in"), reachesTopicCards(h));
    Router &router = *h.app->router();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Two lessons in a row from the dashboard, each left by the way back.
        for (int lesson = 0; lesson < 2; ++lesson) {
            const QString location = pressTopicCard(h, 2 * round + lesson, home);
            ASSERT_FALSE(location.isEmpty());
            ASSERT_TRUE(waitUntil([&] { return h.app->window()->findChild<ContentWebView *>() != nullptr; }));
            settle(h);
            look(QStringLiteral("opening ") + location, reaches(QStringLiteral("Lesson")));
            AppRouter::back(router);
            ASSERT_TRUE(waitUntil([&] { return router.location() == QLatin1String("/dashboard"); }))
                << router.location().toStdString();
            settle(h);
            home = look(QStringLiteral("leaving ") + location, reachesTopicCards(h));
        }

        // A conversation and the painted lists (the contacts, the messages, the catalogue's grid).
        for (const QString &where :
             {QStringLiteral("/messages"), QStringLiteral("/messages/1"), QStringLiteral("/browse-topics")}) {
            visit(h, where);
            look(QStringLiteral("opening ") + where);
        }
        AppRouter::back(router);
        settle(h);
        look(QStringLiteral("leaving the catalogue"));

        // An exam attempt, left for the dashboard.
        visit(h, kExamAttempt);
        look(QStringLiteral("opening an exam"));
        visit(h, QStringLiteral("/dashboard"));
        look(QStringLiteral("leaving an exam"));

        // Every text of the window changes language, and back.
        for (const char *language : {"ru", "en"}) {
            await(h.app->settings()->setLanguage(QString::fromLatin1(language)));
            settle(h);
            look(QStringLiteral("switching to ") + QString::fromLatin1(language));
        }

        // Signing out takes every page of the user; signing in again builds them anew.
        await(h.app->auth()->logout());
        ASSERT_TRUE(waitUntil([&] { return router.location() == QLatin1String("/login"); }));
        settle(h);
        look(QStringLiteral("signing out"));
        ASSERT_TRUE(h.signIn(QStringLiteral("student"), QStringLiteral("student123")));
        ASSERT_TRUE(waitUntil([&] { return router.location() == QLatin1String("/dashboard"); }));
        settle(h);
        home = look(QStringLiteral("signing in again"), reachesTopicCards(h));
    }
    EXPECT_GT(met.size(), 100);
}

} // namespace
