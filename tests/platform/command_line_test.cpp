// The command line: answers come before any window, Qt's own options pass through.
#include "core/config/app_config.h"
#include "core/platform/command_line.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

QStringList args(std::initializer_list<const char *> list)
{
    QStringList out{QStringLiteral("velmora")};
    for (const char *a : list)
        out << QString::fromUtf8(a);
    return out;
}

TEST(CommandLine, AnswersHelpVersionAndMistakes)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    struct Case {
        QStringList arguments;
        int exitCode;
        QString inOut; // expected in stdout
        QString inErr; // expected in stderr
    };
    const QString version
        = QStringLiteral("Velmora %1 (build %2)\nServer: %3\n")
              .arg(QStringLiteral(VELMORA_VERSION), QStringLiteral(VELMORA_BUILD_NUMBER), AppConfig::serverOrigin());
    const Case cases[] = {
        {args({"--help"}), 0, QStringLiteral("--version"), {}},
        {args({"-h"}), 0, QStringLiteral("AI-powered Math Learning Platform"), {}},
        {args({"--help-all"}), 0, QStringLiteral("--version"), {}},
        {args({"--version"}), 0, version, {}},
        {args({"-v"}), 0, version, {}},
        {args({"--no-such-option"}), 2, {}, QStringLiteral("Unknown option 'no-such-option'")},
        {args({"--no-such-option"}), 2, {}, QStringLiteral("Try 'velmora --help'")},
        {args({"lesson.html"}), 2, {}, QStringLiteral("Unexpected argument 'lesson.html'")},
        {args({"-platform", "offscreen", "--version"}), 0, version, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const std::optional<command_line::Outcome> outcome = command_line::evaluate(c.arguments);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->exitCode, c.exitCode);
        EXPECT_TRUE(outcome->out.contains(c.inOut)) << outcome->out.toStdString();
        EXPECT_TRUE(outcome->err.contains(c.inErr)) << outcome->err.toStdString();
        EXPECT_TRUE(c.exitCode == 0 ? outcome->err.isEmpty() : outcome->out.isEmpty());
    }
}

TEST(CommandLine, StartsTheProgramWhenNothingIsAsked)
{
    for (const QStringList &a : {args({}), args({"-platform", "offscreen"}), args({"-style", "fusion", "-reverse"})}) {
        SCOPED_TRACE(a.join(QLatin1Char(' ')).toStdString());
        EXPECT_FALSE(command_line::evaluate(a).has_value());
    }
}

} // namespace
