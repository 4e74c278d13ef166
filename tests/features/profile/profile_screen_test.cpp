// The profile's state object and screen against a scripted server.
#include "core/localization/app_localizations.h"
#include "core/widgets/drop_down.h"
#include "core/widgets/text_field.h"
#include "features/profile/providers/profile_provider.h"
#include "features/profile/screens/profile_screen.h"
#include "support/account_helpers.h"
#include "support/signed_in_session.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Runs the profile's state object and its screen inside a session backed by a scripted server.
// Answers are queued before the action that uses them; afterwards the tests compare the recorded
// requests, the user record in auth, the settings and the widgets. bodyOf and keysOf open a
// recorded body so that its fields and their order can be checked. Sign-in comes first wherever a
// user is needed, and the screen tests wait for the language list when they depend on it.
vjson::Object bodyOf(const RecordedRequest &r) { return vjson::parse(r.body.toStdString()).as_object(); }

// The update request's body with the keys in the order they were sent.
QStringList keysOf(const vjson::Object &o)
{
    QStringList keys;
    for (const auto &kv : o)
        keys << vjson::toQString(kv.key());
    return keys;
}

TEST(ProfileProvider, UpdateSendsTheFormWithTheUsersValuesForAbsentOnes)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    ProfileProvider profile(*s.auth);

    // Each row sends a name of its own: the record takes the name of the server's answer, and
    // keeps the one it had when the answer has no user or refuses.
    struct Row {
        const char *name;
        const char *sent;
        QByteArray answer;
        int status;
        bool saved;
        // Empty stands for no error, matching the value_or in the loop.
        const char *error;
        // All rows share one session, so the "Anara" stored by the first row is what the later
        // rows must leave in place.
        const char *firstNameAfter;
    };
    // The text "true" is not a success, so the fourth row is refused and, having no message, gets
    // the default one. In the last row the message is taken from the body although the status is
    // 422.
    const Row rows[] = {
        {"success with user", "Ana", R"({"success":true,"user":{"user_id":1,"first_name":"Anara","grade_level":9}})",
         200, true, "", "Anara"},
        {"success without user", "Bota", R"({"success":true})", 200, true, "", "Anara"},
        {"refused with message", "Chyngyz", R"({"success":false,"message":"Nope"})", 200, false, "Nope", "Anara"},
        {"refused without message", "Dana", R"({"success":"true"})", 200, false, "Failed to update profile", "Anara"},
        {"server failure", "Emir", R"({"success":false,"message":"Grade out of range"})", 422, false,
         "Grade out of range", "Anara"},
    };
    ASSERT_EQ(s.auth->user()->firstName, QStringLiteral("Aigerim"));
    for (const Row &r : rows) {
        // Drops the earlier row's request, so that exactly one is left to check below.
        s.server->clear();
        s.answer(r.answer, r.status);
        // The last name is a null string and grade and language are absent, yet the body must
        // still hold all four keys.
        const bool saved
            = await(profile.updateProfile(QString::fromUtf8(r.sent), QString(), std::nullopt, std::nullopt));
        EXPECT_EQ(saved, r.saved) << r.name;
        EXPECT_EQ(profile.error().value_or(QString()), QString::fromUtf8(r.error)) << r.name;
        EXPECT_FALSE(profile.isLoading());
        EXPECT_EQ(s.auth->user()->firstName, QString::fromUtf8(r.firstNameAfter)) << r.name;
        ASSERT_EQ(s.server->requests().size(), 1);
        const RecordedRequest &req = s.server->requests()[0];
        EXPECT_EQ(req.method, "PUT");
        EXPECT_EQ(req.target, "/api/auth/update-profile");
        const vjson::Object body = bodyOf(req);
        EXPECT_EQ(keysOf(body), (QStringList{"first_name", "last_name", "grade_level", "language_code"}));
        EXPECT_EQ(vjson::textForm(body.at("first_name")), QString::fromUtf8(r.sent)) << r.name;
        EXPECT_TRUE(body.at("grade_level").is_int64()); // the user's grade, as an integer
        EXPECT_EQ(vjson::textForm(body.at("language_code")), QStringLiteral("en"));
    }
}

TEST(ProfileProvider, NoUserMeansNoRequest)
{
    SignedInSession s;
    // Nobody has signed in, so there is no record to update: the call returns false although every
    // value it needs is given.
    ProfileProvider profile(*s.auth);
    EXPECT_FALSE(await(profile.updateProfile(QStringLiteral("A"), {}, 3, QStringLiteral("ru"))));
    EXPECT_TRUE(s.server->requests().isEmpty());
}

TEST(ProfileScreen, HeaderAndMemberSinceAsTheRecordHoldsThem)
{
    SignedInSession s;
    s.answer(kLanguages);
    ASSERT_TRUE(s.signIn(R"({"user_id":1,"first_name":"anna","created_at":"2024-03-05T23:30:00-05:00"})"));
    s.answer(kLanguages);
    ProfileScreen screen;
    // The date is taken as written, day first and without padding. In UTC this moment is already
    // 04:30 on 6 March, so a conversion would show the wrong day.
    EXPECT_EQ(ProfileScreen::memberSince(s.auth->user()->createdAt), QStringLiteral("5/3/2024"));
    // Without a last name only one letter is left, and it is put in upper case.
    EXPECT_EQ(s.auth->user()->initials(), QStringLiteral("A"));
    EXPECT_FALSE(screen.isEditing());
    ASSERT_TRUE(waitUntil([&] { return screen.languageDropDown()->items().size() == 2; }));
    EXPECT_EQ(screen.languageDropDown()->items()[1], QStringLiteral("Russian (Русский)"));
    EXPECT_EQ(screen.languageDropDown()->currentIndex(), 0); // the user's "en"
}

TEST(ProfileScreen, SavePaths)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    // Makes the interface language differ from the record's "en", so that the save further down
    // has a visible effect on the settings.
    await(s.settings->setLanguage(QStringLiteral("ru")));
    s.answer(kLanguages);
    ProfileScreen screen;
    ASSERT_TRUE(waitUntil([&] { return screen.languageDropDown()->items().size() == 2; }));
    screen.setEditing(true);

    // An empty first name stops at the form; one of blanks passes and is sent trimmed, empty.
    s.server->clear();
    // An empty field is caught before anything is sent, and the reason appears at the field
    // itself.
    screen.firstNameField()->setText(QString());
    await(screen.saveProfile());
    EXPECT_TRUE(s.server->requests().isEmpty());
    EXPECT_EQ(screen.firstNameField()->errorText(), QStringLiteral("First name is required"));

    s.answer(R"({"success":true})");
    screen.firstNameField()->setText(QStringLiteral("   "));
    // Index 12 is sent as grade_level 13, one more than the index.
    screen.gradeDropDown()->setCurrentIndex(12);
    await(screen.saveProfile());
    ASSERT_EQ(s.server->requests().size(), 1);
    const vjson::Object body = bodyOf(s.server->requests()[0]);
    EXPECT_EQ(vjson::textForm(body.at("first_name")), QString());
    EXPECT_EQ(body.at("grade_level").as_int64(), 13);
    // The unchanged language is still applied to the interface.
    EXPECT_EQ(s.settings->languageCode(), QStringLiteral("en"));
    EXPECT_FALSE(screen.isEditing());
    EXPECT_EQ(noticeText(&screen), QStringLiteral("Profile updated successfully!"));

    // A failure keeps the form open with the input and says why.
    screen.setEditing(true);
    screen.firstNameField()->setText(QStringLiteral("Aigerim"));
    s.server->clear();
    // The 503 answer still has a JSON body, and its message is what the notice shows.
    s.answer(R"({"success":false,"message":"Try later"})", 503);
    await(screen.saveProfile());
    EXPECT_TRUE(screen.isEditing());
    EXPECT_EQ(screen.firstNameField()->text(), QStringLiteral("Aigerim"));
    EXPECT_EQ(noticeText(&screen), QStringLiteral("Try later"));
}

TEST(ProfileScreen, LanguageChangeRetranslatesWithoutLosingTypedText)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    s.answer(kLanguages);
    ProfileScreen screen;
    screen.setEditing(true);
    screen.firstNameField()->setText(QStringLiteral("typed, not saved"));
    // Kept only to compare addresses after the switch: the same line edit must survive, because a
    // rebuilt one could lose what was typed.
    QLineEdit *edit = screen.firstNameField()->lineEdit();
    // Both the language used to look up texts and the one in the settings are switched before the
    // label is checked.
    AppLocalizations::setCurrentLanguage(QStringLiteral("ru"));
    await(s.settings->setLanguage(QStringLiteral("ru")));
    EXPECT_EQ(screen.firstNameField()->label(), AppLocalizations(QStringLiteral("ru")).get(u"first_name"));
    EXPECT_EQ(screen.firstNameField()->lineEdit(), edit);
    EXPECT_EQ(screen.firstNameField()->text(), QStringLiteral("typed, not saved"));
    EXPECT_TRUE(screen.isEditing());
    // The language outlives this test. The checks above are EXPECTs, which do not leave the test,
    // so this line is reached even when one of them fails.
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
}

} // namespace
