// The rule that fails a skipped test under CI unless tests/skip_allowlist.txt names it: the list's
// reading, the committed list itself, and whole runs of this program with a test that skips.
#include "support/skip_policy.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Blank lines and lines holding only a comment, indented or not, are passed over without a
// problem, and the "#" may follow the name directly, as in "Shots.*# pictures only".
TEST(SkipAllowList, ReadsNamesWithTheirReasonsAndRefusesTheRest)
{
    const skip_policy::AllowList list = skip_policy::parseAllowList(QStringLiteral("# heading\n"
                                                                                   "\n"
                                                                                   "Bus.Notice  # needs a bus\n"
                                                                                   "Shots.*# pictures only\n"
                                                                                   "   # indented comment\n"));
    EXPECT_TRUE(list.problems.isEmpty()) << list.problems.join(u'\n').toStdString();
    struct Case {
        const char *name;
        bool allowed;
    };
    // A plain name matches whole and in its exact case. "Shots.*" matches from the start of the
    // name and its star may stand for nothing, so "Shots." is allowed but "Other.Shots.Dark" is
    // not.
    for (const Case &c : {Case{"Bus.Notice", true}, Case{"Bus.NoticeTwice", false}, Case{"Bus.Notic", false},
                          Case{"Shots.Dark", true}, Case{"Shots.", true}, Case{"Other.Shots.Dark", false},
                          Case{"Prefix/Shots.Dark/0", false}, Case{"bus.notice", false}})
        EXPECT_EQ(list.allows(QString::fromLatin1(c.name)), c.allowed) << c.name;

    // A name without a reason, or two names on a line, makes the whole list allow nothing.
    for (const char *bad : {"Bus.Notice\n", "Bus.Notice #\n", "Bus.Notice Shots.Dark # two\n"}) {
        const skip_policy::AllowList refused = skip_policy::parseAllowList(QString::fromLatin1(bad));
        // "Bus.Notice #" counts as having no reason, since nothing follows the sign.
        EXPECT_EQ(refused.problems.size(), 1) << bad;
        EXPECT_FALSE(refused.allows(QStringLiteral("Bus.Notice"))) << bad;
    }
}

TEST(SkipAllowList, TheCommittedListGivesAReasonForEveryEntry)
{
    const skip_policy::AllowList list = skip_policy::loadAllowList();
    EXPECT_TRUE(list.problems.isEmpty()) << list.problems.join(u'\n').toStdString();
    // A list that reads as empty would report no problems either, so the entries are checked
    // separately.
    EXPECT_FALSE(list.patterns.isEmpty());
}

TEST(SkipAllowList, CiIsSetByAnyValueButEmptyZeroOrFalse)
{
    // The environment belongs to the whole process, so the value is put back at the end for the
    // tests that follow. Unset and empty both read as empty bytes here, which is why the next line
    // asks separately whether CI was set.
    const QByteArray saved = qgetenv("CI");
    const bool had = qEnvironmentVariableIsSet("CI");
    struct Case {
        const char *value;
        bool set;
    };
    for (const Case &c : {Case{"true", true}, Case{"1", true}, Case{"yes", true}, Case{"", false}, Case{"0", false},
                          Case{"false", false}, Case{"FALSE", false}}) {
        qputenv("CI", c.value);
        EXPECT_EQ(skip_policy::ciIsSet(), c.set) << c.value;
    }
    // Unset is a different state from the empty value in the table, so it gets its own check.
    qunsetenv("CI");
    EXPECT_FALSE(skip_policy::ciIsSet());
    // When CI was not set at the start, the unset above has already restored that state.
    if (had)
        qputenv("CI", saved);
}

// A CTest entry that cannot run its check (packaging/CMakeLists.txt) follows the same rule: skipped
// outside CI (exit 77, its SKIP_RETURN_CODE), failed under it.
TEST(SkipPolicy, ACtestLevelSkipFailsUnderCi)
{
    struct Case {
        const char *ci; // nullptr: not set
        int exitCode;
    };
    for (const Case &c :
         {Case{nullptr, 77}, Case{"", 77}, Case{"false", 77}, Case{"0", 77}, Case{"true", 1}, Case{"1", 1}}) {
        // The script gets a copy of the environment with CI taken out first, so the nullptr row
        // runs without it even when this program itself runs under CI.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("CI"));
        if (c.ci)
            env.insert(QStringLiteral("CI"), QString::fromLatin1(c.ci));
        QProcess script;
        script.setProcessEnvironment(env);
        script.start(
            QStringLiteral("sh"),
            {QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/ctest_skip.sh"), QStringLiteral("no such tool")});
        ASSERT_TRUE(script.waitForFinished(30000));
        EXPECT_EQ(script.exitCode(), c.exitCode) << (c.ci ? c.ci : "(not set)");
        // The reason is printed whether the script ends with 77 or 1.
        EXPECT_TRUE(script.readAllStandardOutput().contains("not run: no such tool"));
    }
}

// Run by the test below as a child process; it only skips.
TEST(SkipPolicyChild, DISABLED_SkipsForWantOfAService) { GTEST_SKIP() << "no such service"; }

// Each case starts this same program again with its own CI value and list file, then judges the
// child by its exit code and output.
TEST(SkipPolicy, ASkipFailsUnderCiUnlessTheListNamesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char *what;
        const char *ci; // nullptr: not set
        const char *list; // nullptr: no file at all
        bool passes;
        const char *shows;
    };
    const Case cases[] = {
        {"outside CI a skip is a skip", nullptr, nullptr, true, "[  SKIPPED ]"},
        {"CI=false is outside CI", "false", "", true, "[  SKIPPED ]"},
        {"an empty list allows nothing", "1", "# nothing\n", false, "skipped with CI set (no such service)"},
        {"another test's name does not help", "true", "SkipPolicyChild.DISABLED_Other  # other\n", false,
         "[  FAILED  ] SkipPolicyChild.DISABLED_SkipsForWantOfAService"},
        {"named by its full name", "1", "SkipPolicyChild.DISABLED_SkipsForWantOfAService  # no service here\n", true,
         "[  SKIPPED ]"},
        {"named by a pattern", "1", "SkipPolicyChild.*  # a child of the test\n", true, "[  SKIPPED ]"},
        {"a name without a reason allows nothing", "1", "SkipPolicyChild.*\n", false,
         "no comment says why the test may skip"},
        {"a missing list allows nothing", "1", nullptr, false, "The allow-list is not usable"},
    };
    for (const Case &c : cases) {
        // All cases share one path, so the file is removed first; otherwise a case with no list
        // would read the one left by the case before.
        const QString listPath = dir.filePath(QStringLiteral("allowlist.txt"));
        QFile::remove(listPath);
        if (c.list) {
            // The file object ends with this block, which closes the file and writes it out before
            // the child starts.
            QFile file(listPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.list);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("CI"));
        if (c.ci)
            env.insert(QStringLiteral("CI"), QString::fromLatin1(c.ci));
        // Set even when no file exists there: that is how the missing-list case arises.
        env.insert(QStringLiteral("VELMORA_SKIP_ALLOWLIST"), listPath);
        QProcess child;
        child.setProcessEnvironment(env);
        // Both output streams are read as one, so the expected text is found whichever stream
        // carries it.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The DISABLED_ prefix keeps the skipping test out of ordinary runs, so the child needs
        // the flag to run it. The filter limits the child to that one test; without it the child
        // would also run this test and start children of its own.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=SkipPolicyChild.DISABLED_SkipsForWantOfAService")});
        ASSERT_TRUE(child.waitForFinished(60000)) << c.what;
        const QByteArray out = child.readAll();
        // An exit code means something only after a normal exit; a crash must not pass for the
        // expected failure.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << c.what;
        EXPECT_EQ(child.exitCode() == 0, c.passes) << c.what << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains(c.shows)) << c.what << "\n" << out.toStdString();
    }
}

} // namespace
