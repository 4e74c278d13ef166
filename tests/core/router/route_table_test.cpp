/*
 * Checks how a location text is normalised and split into path and query, then which page the
 * app's own route table finds for it. Each text goes through Location::parse; the table tests pass
 * the result on to RouteTable::match and read the page name, shell, path parameters and query from
 * the RouteMatch. No session or router is involved, so redirects play no part in the expected
 * results.
 */
#include "app/app_pages.h"
#include "core/router/app_router.h"
#include "core/router/location.h"

#include <gtest/gtest.h>

TEST(Location, ParsesPathAndQuery)
{
    // asText is the normalised form: doubled and trailing slashes go, a leading one is added. A
    // '#' ends the location, so in "/a#top?x=1" the '?' belongs to the fragment and no query is
    // left, while "/a?x=1#top" keeps x=1.
    const struct {
        const char *text;
        const char *path;
        const char *asText;
    } rows[] = {
        {"/dashboard", "/dashboard", "/dashboard"},
        {"dashboard", "/dashboard", "/dashboard"},
        {"//more//exams/", "/more/exams", "/more/exams"},
        {"", "/", "/"},
        {"/", "/", "/"},
        {"  /courses  ", "/courses", "/courses"},
        {"/messages?support=1", "/messages", "/messages?support=1"},
        {"/a?", "/a", "/a"},
        {"/a#top?x=1", "/a", "/a"},
        {"/a?x=1#top", "/a", "/a?x=1"},
    };
    for (const auto &r : rows) {
        const Location loc = Location::parse(QString::fromUtf8(r.text));
        EXPECT_EQ(loc.path(), QString::fromUtf8(r.path)) << r.text;
        EXPECT_EQ(loc.toString(), QString::fromUtf8(r.asText)) << r.text;
    }

    // Splitting comes before decoding, so "a+b%26c" stays one value and becomes "a b&c". Broken
    // escapes such as %zz and %4 are kept as written. The empty piece in "&&" adds no entry;
    // otherwise it would be the first value for the empty name and hide the "v" of "=v".
    const Location loc = Location::parse(u"/a?x=1&y=a+b%26c&x=2&flag&&=v&bad=%zz&tail=%4");
    EXPECT_EQ(loc.queryValue(u"x"), QStringLiteral("1")) << "the first value wins";
    EXPECT_EQ(loc.queryValue(u"y"), QStringLiteral("a b&c"));
    // A name without '=' is present with an empty value, so hasQuery has to tell it from a missing
    // one.
    EXPECT_TRUE(loc.hasQuery(u"flag"));
    EXPECT_EQ(loc.queryValue(u"flag"), QString());
    EXPECT_EQ(loc.queryValue(u""), QStringLiteral("v"));
    EXPECT_EQ(loc.queryValue(u"bad"), QStringLiteral("%zz"));
    EXPECT_EQ(loc.queryValue(u"tail"), QStringLiteral("%4"));
    EXPECT_FALSE(loc.hasQuery(u"missing"));
}

TEST(AppRouteTable, MatchesEveryKindOfLocation)
{
    const RouteTable table = app_pages::routeTable();
    // Names repeat between shells ("messages" for student and teacher), so both are checked.
    // Parameters are compared as text: "007" keeps its zeros and "a%20b" arrives decoded. Fixed
    // segments are matched undecoded and by case, so "/p%61rent" and "/Dashboard" find nothing.
    const struct {
        const char *location;
        const char *name; // nullptr: not found
        const char *shell;
        const char *param;
        const char *value;
    } rows[] = {
        {"/splash", "splash", "", nullptr, nullptr},
        {"/register", "register", "", nullptr, nullptr},
        {"/dashboard", "dashboard", "student", nullptr, nullptr},
        {"/more", "more", "student", nullptr, nullptr},
        {"/more/exams", "exams", "student", nullptr, nullptr},
        {"/more/bookmarks", "bookmarks", "student", nullptr, nullptr},
        {"/messages", "messages", "student", nullptr, nullptr},
        {"/parent", "home", "parent", nullptr, nullptr},
        {"/teacher/messages", "messages", "teacher", nullptr, nullptr},
        {"/school/profile", "edu-profile", "school", nullptr, nullptr},
        {"/school/settings/", "settings", "school", nullptr, nullptr},
        {"/messages/12", "conversation", "", "id", "12"},
        {"/planner/test/3", "assigned-test", "", "planItemId", "3"},
        {"/exam/attempt/9f1c-77", "exam-take", "", "uuid", "9f1c-77"},
        {"/exam/attempt/a%20b/results", "exam-results", "", "uuid", "a b"},
        {"/global-test", "global-test", "", nullptr, nullptr},
        {"/virtual-board/42", "virtual-board", "", "nodeId", "42"},
        {"/course/007", "course", "", "courseId", "007"},
        {"/topic/5?from=dashboard", "topic", "", "nodeId", "5"},
        {"/browse-topics", "browse-topics", "", nullptr, nullptr},
        // Integer parameters take decimal integers only.
        {"/course/abc", nullptr, nullptr, nullptr, nullptr},
        {"/course/5x", nullptr, nullptr, nullptr, nullptr},
        {"/course/99999999999999999999", nullptr, nullptr, nullptr, nullptr},
        {"/messages/", "messages", "student", nullptr, nullptr},
        {"/topic/5/extra", nullptr, nullptr, nullptr, nullptr},
        {"/nowhere", nullptr, nullptr, nullptr, nullptr},
        {"/Dashboard", nullptr, nullptr, nullptr, nullptr},
        {"/p%61rent", nullptr, nullptr, nullptr, nullptr},
        {"/", nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto &r : rows) {
        const RouteMatch m = table.match(Location::parse(QString::fromUtf8(r.location)));
        // Not-found rows hold nullptr in the remaining columns, so the loop moves on before
        // comparing them.
        if (!r.name) {
            EXPECT_TRUE(m.notFound) << r.location << " matched " << qPrintable(m.name);
            EXPECT_TRUE(m.name.isEmpty()) << r.location;
            continue;
        }
        EXPECT_FALSE(m.notFound) << r.location;
        EXPECT_EQ(m.name, QString::fromLatin1(r.name)) << r.location;
        EXPECT_EQ(m.shell, QString::fromLatin1(r.shell)) << r.location;
        if (r.param) {
            EXPECT_EQ(m.param(QString::fromLatin1(r.param)), QString::fromUtf8(r.value)) << r.location;
        }
    }
}

TEST(AppRouteTable, QueryFlagsAndDefaults)
{
    const RouteTable table = app_pages::routeTable();
    const auto match
        = [&](const char *location) { return table.match(Location::parse(QString::fromLatin1(location))); };

    EXPECT_TRUE(match("/messages?support=1").queryFlag(QStringLiteral("support")));
    EXPECT_FALSE(match("/messages?support=true").queryFlag(QStringLiteral("support")));
    EXPECT_FALSE(match("/messages").queryFlag(QStringLiteral("support")));
    EXPECT_TRUE(match("/teacher/messages?support=1").queryFlag(QStringLiteral("support")));

    // The route supplies lang=en when the query lacks the name. Presence decides, so "?lang="
    // keeps its empty value instead of falling back to en.
    EXPECT_EQ(match("/virtual-board/42").query.value(QStringLiteral("lang")), QStringLiteral("en"));
    EXPECT_EQ(match("/virtual-board/42?lang=ru").query.value(QStringLiteral("lang")), QStringLiteral("ru"));
    EXPECT_EQ(match("/virtual-board/42?lang=").query.value(QStringLiteral("lang")), QString())
        << "present but empty stays empty";
    EXPECT_EQ(match("/virtual-board/42").intParam(QStringLiteral("nodeId")), 42);

    // A failed match still carries what was asked for: path without the query, location with it.
    const RouteMatch missing = match("/nowhere?x=1");
    EXPECT_TRUE(missing.notFound);
    EXPECT_EQ(missing.path, QStringLiteral("/nowhere"));
    EXPECT_EQ(missing.location, QStringLiteral("/nowhere?x=1"));

    EXPECT_EQ(table.shells(),
              (QStringList{QStringLiteral("student"), QStringLiteral("parent"), QStringLiteral("teacher"),
                           QStringLiteral("school")}));
}
