/*
 * Makes a skipped test fail while CI is set. installWhenInCi() reads the allow-list once and gives
 * it to a listener, which asks allows() about each skipped test as it ends and adds a failure if
 * the answer is no. Faults in the list do not stop the run: they travel in `problems`, make
 * allows() refuse every name and are printed with each failure.
 */
#include "support/skip_policy.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace skip_policy {

bool ciIsSet()
{
    const QByteArray value = qgetenv("CI").trimmed().toLower();
    return !value.isEmpty() && value != "0" && value != "false";
}

bool AllowList::allows(const QString &fullName) const
{
    if (!problems.isEmpty())
        return false;
    for (const QString &pattern : patterns) {
        // Escaping first keeps every other character literal: `Suite.*` becomes `Suite\.\*`, and
        // the replacement then turns it into `Suite\..*`. The anchored pattern must match the
        // whole name, so `Suite.A` does not cover `Suite.AB`.
        QString expression = QRegularExpression::escape(pattern);
        expression.replace(QLatin1String("\\*"), QLatin1String(".*"));
        if (QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(fullName).hasMatch())
            return true;
    }
    return false;
}

AllowList parseAllowList(const QString &text)
{
    AllowList list;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype hash = lines[i].indexOf(QLatin1Char('#'));
        // Without a `#`, hash is -1 and left(-1) returns the whole line, so the name is still
        // found and the missing reason is reported below.
        const QString name = lines[i].left(hash).trimmed();
        const QString reason = hash < 0 ? QString() : lines[i].mid(hash + 1).trimmed();
        // Skips blank lines and lines that hold only a comment.
        if (name.isEmpty())
            continue;
        const QString where = QStringLiteral("line %1 (%2)").arg(i + 1).arg(name);
        if (name.contains(QRegularExpression(QStringLiteral("\\s"))))
            list.problems << where + QStringLiteral(": one test name per line");
        else if (reason.isEmpty())
            list.problems << where + QStringLiteral(": no comment says why the test may skip");
        else
            list.patterns << name;
    }
    return list;
}

AllowList loadAllowList()
{
    QString path = qEnvironmentVariable("VELMORA_SKIP_ALLOWLIST");
    if (path.isEmpty())
        path = QStringLiteral(VELMORA_SOURCE_DIR "/tests/skip_allowlist.txt");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        AllowList unreadable;
        unreadable.problems << path + QStringLiteral(": ") + file.errorString();
        return unreadable;
    }
    AllowList list = parseAllowList(QString::fromUtf8(file.readAll()));
    for (QString &problem : list.problems)
        problem.prepend(path + QStringLiteral(": "));
    return list;
}

namespace {

class FailUnlistedSkips : public ::testing::EmptyTestEventListener {
public:
    explicit FailUnlistedSkips(AllowList list) : m_list(std::move(list)) {}

    // Called before the test stops collecting results, so the failure lands on the skipped test and
    // the default printer (which hears of the end after this listener) reports it as failed. A
    // listener that raises failures must not handle OnTestPartResult.
    void OnTestEnd(const ::testing::TestInfo &test) override
    {
        const ::testing::TestResult &result = *test.result();
        if (!result.Skipped())
            return;
        const QString name
            = QString::fromUtf8(test.test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test.name());
        if (m_list.allows(name))
            return;
        std::string why;
        // A test can record several skips; the message of the last one is kept.
        for (int i = 0; i < result.total_part_count(); ++i)
            if (result.GetTestPartResult(i).skipped())
                why = result.GetTestPartResult(i).message();
        std::string problems;
        for (const QString &problem : m_list.problems)
            problems += "\n  " + problem.toStdString();
        // Reports at the test's own file and line instead of at this listener.
        ADD_FAILURE_AT(test.file(), test.line())
            << name.toStdString() << " skipped with CI set (" << why
            << "). A test CI runs must run there: fix what it lacks, or name it in tests/skip_allowlist.txt "
               "with the reason."
            << (problems.empty() ? "" : "\nThe allow-list is not usable:") << problems;
    }

private:
    AllowList m_list;
};

} // namespace

void installWhenInCi()
{
    // Outside CI the list is not even read. Append() gives the listener to GoogleTest, which
    // deletes it.
    if (!ciIsSet())
        return;
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailUnlistedSkips(loadAllowList()));
}

} // namespace skip_policy
