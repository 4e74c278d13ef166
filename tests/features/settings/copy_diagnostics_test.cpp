// Settings' "Copy diagnostics": the report on the clipboard, the button named in every language.
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/logging/log_file.h"
#include "core/widgets/material_button.h"
#include "features/settings/screens/settings_screen.h"
#include "support/signed_in_session.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CopyDiagnostics, PutsVersionPlatformServerAndTheLogTailOnTheClipboard)
{
    SignedInSession s;
    QTemporaryDir logs;
    ASSERT_TRUE(vlog::installFileLog({logs.path()}));
    qCInfo(lcApp, "a line the report must carry");
    qCInfo(lcAuth, "Cookie: corvane_session=not-for-the-clipboard");
    SettingsScreen screen;
    MaterialButton *button = screen.copyDiagnosticsButton();
    ASSERT_NE(button, nullptr);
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
        labels.insert(button->text());
    }
    EXPECT_EQ(labels.size(), 5); // a translation, not the English text, in each language
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
}

} // namespace
