/*
 * Turns small JSON texts into User values and checks what comes out: the names built from the
 * fields, the defaults for absent keys, the inputs that must throw, and the trip back through
 * toJson. The cases go in through userFrom, so each one is little more than its JSON and the
 * expected result. The last test also fixes the order of the written keys, the copy with another
 * language and the date forms that parseIsoDateTime takes.
 */
#include "core/models/user_model.h"

#include <gtest/gtest.h>

namespace {

User userFrom(const char *json) { return User::fromJson(vjson::parse(json).get_object()); }

TEST(User, DerivedNames)
{
    // Initials are upper-cased, so "anna" gives "A", and "U" stands in when both names are empty.
    // The organization replaces the personal name only when the role is "school" and the
    // organization name is not empty; the last three rows change one of these conditions at a
    // time.
    const struct {
        const char *json;
        const char *initials;
        const char *fullName;
        const char *displayName;
    } rows[] = {
        {R"({"id": 1, "first_name": "anna"})", "A", "anna", "anna"},
        {R"({"id": 1, "first_name": "", "last_name": ""})", "U", "", ""},
        {R"({"id": 1, "first_name": "anna", "last_name": "petrova"})", "AP", "anna petrova", "anna petrova"},
        {R"({"id": 1, "first_name": "", "last_name": "Lee"})", "L", "Lee", "Lee"},
        {R"({"id": 1, "first_name": "Ada", "role": "school", "organization_name": ""})", "A", "Ada", "Ada"},
        {R"({"id": 1, "first_name": "Ada", "role": "school", "organization_name": "School 61"})", "A", "Ada",
         "School 61"},
        {R"({"id": 1, "first_name": "Ada", "role": "teacher", "organization_name": "School 61"})", "A", "Ada", "Ada"},
    };
    for (const auto &r : rows) {
        const User u = userFrom(r.json);
        EXPECT_EQ(u.initials(), QString::fromUtf8(r.initials)) << r.json;
        EXPECT_EQ(u.fullName(), QString::fromUtf8(r.fullName)) << r.json;
        EXPECT_EQ(u.displayName(), QString::fromUtf8(r.displayName)) << r.json;
    }
}

TEST(User, DefaultsAndIdFallback)
{
    const User u = userFrom(R"({"id": 9})");
    EXPECT_EQ(u.id, 9);
    EXPECT_EQ(u.gradeLevel, 1);
    EXPECT_EQ(u.languageCode, QStringLiteral("en"));
    EXPECT_EQ(u.role, QStringLiteral("student"));
    EXPECT_FALSE(u.lastName.has_value());
    EXPECT_TRUE(u.createdAt.isValid());
    EXPECT_EQ(userFrom(R"({"user_id": 3, "id": 9})").id, 3);
    // A null user_id counts as absent, so the id key is used instead of the parse failing.
    EXPECT_EQ(userFrom(R"({"user_id": null, "id": 9})").id, 9);
}

TEST(User, RejectsMissingIdWrongTypesAndBadDates)
{
    // Rows about other fields carry a valid id, so only the bad field can cause the throw. Numbers
    // in quotes are not converted, 1.5 is not cut down to 1, and a well-formed date with month 13
    // is still refused.
    for (const char *bad : {R"({"username": "x"})", R"({"id": "7"})", R"({"id": 1, "grade_level": "5"})",
                            R"({"id": 1, "first_name": 5})", R"({"id": 1, "created_at": "yesterday"})",
                            R"({"id": 1, "created_at": "2024-13-40T00:00:00Z"})", R"({"id": 1.5})"})
        EXPECT_THROW(userFrom(bad), vjson::JsonError) << bad;
}

TEST(User, JsonRoundTripAndLanguageCopy)
{
    const User u = userFrom(R"({"user_id": 4, "username": "school", "email": "o@x", "first_name": "S",
        "last_name": null, "grade_level": 1, "language_code": "ru", "role": "school",
        "created_at": "2025-08-01T08:00:00.250Z", "avatar_url": null, "organization_name": "School 61",
        "phone_number": "+996"})");
    EXPECT_EQ(User::fromJson(u.toJson()), u);
    std::string keys;
    for (const auto &kv : u.toJson())
        keys += std::string(kv.key()) + ",";
    EXPECT_EQ(keys,
              "user_id,username,email,first_name,last_name,grade_level,language_code,role,created_at,"
              "avatar_url,organization_name,phone_number,");
    // An absent value is written as an explicit null, so its key stays in the list above.
    EXPECT_TRUE(u.toJson().at("last_name").is_null());

    const User fa = u.copyWith(QStringLiteral("fa"));
    EXPECT_EQ(fa.languageCode, QStringLiteral("fa"));
    EXPECT_EQ(fa.organizationName, u.organizationName);
    EXPECT_EQ(fa.phoneNumber, u.phoneNumber);

    for (const char *date : {"2025-08-01T08:00:00Z", "2025-08-01 08:00:00", "2025-08-01", "2025-08-01T08:00:00+05:00",
                             "2025-08-01T08:00:00.123456"})
        EXPECT_TRUE(parseIsoDateTime(QString::fromLatin1(date)).isValid()) << date;
    // 08:00 at five hours ahead of UTC is 03:00 UTC, so an ignored offset would show here.
    EXPECT_EQ(parseIsoDateTime(QStringLiteral("2025-08-01T08:00:00+05:00")).toUTC().time().hour(), 3);
}

} // namespace
