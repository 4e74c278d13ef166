// Settings' "Copy diagnostics": the report on the clipboard, the button named in every language.
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/logging/log_file.h"
#include "core/widgets/material_button.h"
#include "features/settings/screens/settings_screen.h"
#include "support/signed_in_session.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Clicks the settings screen's copy button and reads the report back from the clipboard. The two
// tests that check the report first install a file log in a temporary folder, write lines through
// the logging categories, and close the log before that folder is removed. Log, clipboard and
// interface language are shared by the whole process, so the clipboard is cleared before a click
// and the language is set back to English at the end of the last test.
TEST(CopyDiagnostics, PutsVersionPlatformServerAndTheLogTailOnTheClipboard)
{
    SignedInSession s;
    QTemporaryDir logs;
    ASSERT_TRUE(vlog::installFileLog({logs.path()}));
    qCInfo(lcApp, "a line the report must carry");
    // Shaped like a logged cookie header. The last check of this test looks for its value, so the
    // report has to leave the value out even though the line went through the log.
    qCInfo(lcAuth, "Cookie: corvane_session=not-for-the-clipboard");
    SettingsScreen screen;
    MaterialButton *button = screen.copyDiagnosticsButton();
    ASSERT_NE(button, nullptr);
    // Cleared so that the text read afterwards can only come from the click.
    QGuiApplication::clipboard()->clear();
    button->click();
    const QString text = QGuiApplication::clipboard()->text();
    vlog::closeFileLog();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Velmora %1 (build ").arg(QStringLiteral(VELMORA_VERSION))))
        << text.toStdString();
    for (const char *part : {"Platform: ", "Qt: ", "Server: ", "a line the report must carry"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    EXPECT_FALSE(text.contains(QStringLiteral("not-for-the-clipboard")));
}

// The report goes to whoever the user sends it: it carries neither an earlier user's lines nor the
// home folder's name.
TEST(CopyDiagnostics, CarriesOnlyTheCurrentUsersLinesAndHidesTheHomeFolder)
{
    SignedInSession s;
    QTemporaryDir logs;
    ASSERT_TRUE(vlog::installFileLog({logs.path()}));
    // A new screen and an empty clipboard for each call, so one report can't be mistaken for the
    // one before it.
    auto copied = [] {
        SettingsScreen screen;
        QGuiApplication::clipboard()->clear();
        screen.copyDiagnosticsButton()->click();
        return QGuiApplication::clipboard()->text();
    };
    const QString home = QDir::homePath();
    const QByteArray otherUser
        = R"({"user_id":2,"username":"bekzat","first_name":"Bekzat","last_name":"Omurov","role":"student"})";

    ASSERT_TRUE(s.signIn(kStudentJson));
    qCInfo(lcApp, "first user's line");
    // Three cases of the home path: followed by a slash, as the mere prefix of another folder's
    // name, and alone at the end. With a home of /home/u, the line must come out as "opened
    // ~/Documents/notes.pdf and /home/ux/other and ~".
    qCInfo(lcApp).noquote() << "opened" << home + QStringLiteral("/Documents/notes.pdf") << "and"
                            << home + QStringLiteral("x/other") << "and" << home;
    const QString first = copied();
    EXPECT_TRUE(first.contains(QStringLiteral("first user's line"))) << first.toStdString();
    EXPECT_TRUE(
        first.contains(QStringLiteral("opened ~/Documents/notes.pdf and ") + home + QStringLiteral("x/other and ~\n")))
        << first.toStdString();

    // The same user again after the session ended keeps the lines before: they are often the report's point.
    await(s.auth->logout());
    ASSERT_TRUE(s.signIn(kStudentJson));
    EXPECT_TRUE(copied().contains(QStringLiteral("first user's line")));

    // The log file stays installed across the change of user, so the first user's lines have to be
    // kept out by the report, not by a new file.
    await(s.auth->logout());
    ASSERT_TRUE(s.signIn(otherUser));
    qCInfo(lcApp, "second user's line");
    const QString second = copied();
    vlog::closeFileLog();
    EXPECT_TRUE(second.contains(QStringLiteral("second user's line"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("first user's line"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("/Documents/notes.pdf")));
    EXPECT_TRUE(second.contains(QStringLiteral("Log file: ") + logs.path())) << "outside the home folder: as it is";
}

TEST(CopyDiagnostics, TheButtonSpeaksEveryLanguage)
{
    SignedInSession s;
    SettingsScreen screen;
    QSet<QString> labels;
    for (const char *code : {"en", "ru", "ky", "ur", "fa"}) {
        await(s.settings->setLanguage(QString::fromLatin1(code)));
        AppLocalizations::setCurrentLanguage(QString::fromLatin1(code));
        await(s.settings->setLanguage(QString::fromLatin1(code))); // the screen retranslates on the notice
        MaterialButton *button = screen.copyDiagnosticsButton();
        EXPECT_FALSE(button->text().isEmpty()) << code;
        EXPECT_EQ(button->accessibleName(), button->text()) << code;
        // The set drops duplicates: if one language fell back to the English text, it would hold 4
        // labels, not 5.
        labels.insert(button->text());
    }
    EXPECT_EQ(labels.size(), 5); // a translation, not the English text, in each language
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
}

} // namespace
