// The session cookie as the web pages carry it over: split at its first "=".
#include "features/webpages/providers/web_session.h"

#include <gtest/gtest.h>

// Runs optional cookie pairs through splitCookie and checks whether a cookie comes back and with
// which name and value.
TEST(WebSession, SplitsTheCookiePair)
{
    // "a=b" stays whole as a value, and an empty value still makes a cookie; text without "=" and
    // a missing pair make none.
    const struct {
        std::optional<QString> pair;
        bool present;
        const char *name, *value;
    } rows[] = {
        {QStringLiteral("corvane_session=abc"), true, "corvane_session", "abc"},
        {QStringLiteral("corvane_session=a=b"), true, "corvane_session", "a=b"},
        {QStringLiteral("corvane_session="), true, "corvane_session", ""},
        {QStringLiteral("no-pair"), false, "", ""},
        {std::nullopt, false, "", ""},
    };
    for (const auto &r : rows) {
        const std::optional<web_session::Cookie> c = web_session::splitCookie(r.pair);
        // Rows that expect no cookie stop here, so their empty name and value are never compared.
        ASSERT_EQ(c.has_value(), r.present) << r.pair.value_or(QStringLiteral("<none>")).toStdString();
        if (c) {
            EXPECT_EQ(c->name, QString::fromLatin1(r.name));
            EXPECT_EQ(c->value, QString::fromLatin1(r.value));
        }
    }
}
