// The settings screen's language choice against a scripted server.
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/widgets/choice_chip.h"
#include "features/settings/screens/settings_screen.h"
#include "support/account_helpers.h"
#include "support/log_capture.h"
#include "support/signed_in_session.h"

#include <gtest/gtest.h>

namespace {

// Calls the screen's language choice directly, with answers queued on a fake server, and checks
// what changes and when. Without a user the local setting changes and no request is made; with
// one, the server's answer decides whether the interface follows. Both tests wait for the two
// chips, English at 0 and Russian at 1, and then clear the server, so that the later request
// checks see nothing of the loading.
TEST(SettingsScreen, LanguageChangeWithoutAUserStaysLocal)
{
    SignedInSession s;
    s.answer(kLanguages);
    SettingsScreen screen;
    ASSERT_TRUE(waitUntil([&] { return screen.languageChips().size() == 2; }));
    EXPECT_TRUE(screen.languageChips()[0]->isChecked());
    s.server->clear();
    LogCapture log(lcSettings());
    await(screen.onLanguageSelected(QStringLiteral("ru")));
    EXPECT_EQ(s.settings->languageCode(), QStringLiteral("ru"));
    EXPECT_TRUE(s.server->requests().isEmpty());
    EXPECT_TRUE(screen.languageChips()[1]->isChecked());
    // The whole list is compared, so an added, missing or reordered line in this category fails
    // the test.
    EXPECT_EQ(log.lines(),
              (QStringList{"=== Language Change ===", "Selected language: ru",
                           "No user logged in, updating local settings only", "=== End Language Change ==="}));
}

TEST(SettingsScreen, ServerFirstThenTheInterface)
{
    SignedInSession s;
    ASSERT_TRUE(s.signIn(kStudentJson));
    s.answer(kLanguages);
    SettingsScreen screen;
    ASSERT_TRUE(waitUntil([&] { return screen.languageChips().size() == 2; }));

    // Refused: the interface keeps its language and the notice says why.
    s.server->clear();
    s.answer(R"({"success":false,"message":"Unsupported language"})", 422);
    await(screen.onLanguageSelected(QStringLiteral("ru")));
    EXPECT_EQ(s.settings->languageCode(), QStringLiteral("en"));
    EXPECT_EQ(noticeText(&screen), QStringLiteral("Unsupported language"));
    EXPECT_TRUE(screen.languageChips()[0]->isChecked());

    // Accepted: stored on the server, then shown.
    s.server->clear();
    s.answer(R"({"success":true})");
    LogCapture log(lcSettings());
    // The task is kept and not awaited yet: it runs up to its first wait, which lets the next
    // lines see the screen in the middle of a change.
    QCoro::Task<void> change = screen.onLanguageSelected(QStringLiteral("ru"));
    EXPECT_TRUE(screen.isChangingLanguage());
    EXPECT_FALSE(screen.languageChips()[1]->isEnabled());
    // Had this call gone through, the server would have seen a second request and the count of 1
    // below would fail.
    await(screen.onLanguageSelected(QStringLiteral("en"))); // ignored while one runs
    await(std::move(change));
    ASSERT_EQ(s.server->requests().size(), 1);
    EXPECT_EQ(s.server->requests()[0].target, "/api/languages/user/1");
    EXPECT_EQ(s.settings->languageCode(), QStringLiteral("ru"));
    EXPECT_FALSE(screen.isChangingLanguage());
    EXPECT_TRUE(screen.languageChips()[1]->isChecked());
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Update language API result: true")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Language updated successfully to: ru")));
    // The accepted change went on to the interface, and the language outlives this test, so
    // English is put back for the next one.
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
}

} // namespace
