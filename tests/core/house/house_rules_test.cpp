// The house rules of the source tree, checked line by line over src/: each rule is one row of the
// table below (which files it reads, and what a line must not do), and every breach is reported as
// "file:line: why" so that it can be fixed where it stands.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A path relative to src/, with forward slashes ("features/exams/screens/my_exams_screen.cpp").
using Check = std::optional<QString> (*)(const QString &path, const QString &line);
using Applies = bool (*)(const QString &path);

struct Rule {
    const char *name; // also the test's name
    Applies applies;
    Check check; // the reason when `line` of `path` breaks the rule
};

QString featureOf(const QString &path)
{
    // "features/<name>/..." -> name
    return path.section(u'/', 1, 1);
}

// The quoted path of an #include line, or nothing for any other line.
std::optional<QString> includedPath(const QString &line)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    const QRegularExpressionMatch m = include.match(line);
    return m.hasMatch() ? std::optional<QString>(m.captured(1)) : std::nullopt;
}

bool inFeatures(const QString &path) { return path.startsWith(u"features/"); }
bool inCore(const QString &path) { return path.startsWith(u"core/"); }
bool anywhere(const QString &) { return true; }
bool inScreensOrWidgets(const QString &path)
{
    return inFeatures(path) && (path.contains(u"/screens/") || path.contains(u"/widgets/"));
}

// A feature reaches another only through the interface that one exports for the purpose.
std::optional<QString> featureIncludesOnlyExports(const QString &path, const QString &line)
{
    const std::optional<QString> included = includedPath(line);
    if (!included || !included->startsWith(u"features/"))
        return std::nullopt;
    const QString other = featureOf(*included);
    if (other == featureOf(path) || included->startsWith(QStringLiteral("features/%1/export/").arg(other)))
        return std::nullopt;
    return QStringLiteral("includes %1; another feature is reached only through features/%2/export/")
        .arg(*included, other);
}

// Arrows point one way: the core never knows the features.
std::optional<QString> coreIncludesNoFeature(const QString &, const QString &line)
{
    const std::optional<QString> included = includedPath(line);
    if (included && included->startsWith(u"features/"))
        return QStringLiteral("includes %1; core/ never includes features/").arg(*included);
    return std::nullopt;
}

// Every screen starts with the kit's AppBar; the old wrapper is gone for good.
std::optional<QString> noTopBar(const QString &, const QString &line)
{
    static const QRegularExpression topBar(QStringLiteral(R"(\bTopBar\b)"));
    if (topBar.match(line).hasMatch())
        return QStringLiteral("uses TopBar; screens use AppBar (core/widgets/app_bar.h)");
    return std::nullopt;
}

// Screens and widgets bind to their feature's data layer; only providers talk to the server.
std::optional<QString> noApiCall(const QString &, const QString &line)
{
    static const QRegularExpression call(QStringLiteral(R"(^[^/]*\bapiService\s*\()"));
    if (call.match(line).hasMatch())
        return QStringLiteral("calls apiService(); requests belong to the feature's providers/");
    return std::nullopt;
}

// Margins and gaps come from the theme's spacing scale (or a constant named where it is defined); a
// bare number other than 0 in setContentsMargins or setSpacing is a size nobody can find again.

std::optional<QString> noBareSpacing(const QString &, const QString &line)
{
    // The argument list of the call, up to its closing parenthesis (nested calls are read as names).
    static const QRegularExpression call(QStringLiteral(R"(^[^/]*\b(setContentsMargins|setSpacing)\s*\(([^;]*)\))"));
    static const QRegularExpression bareNumber(QStringLiteral(R"((^|[(,])\s*-?([1-9]\d*)\s*(?=[,)]|$))"));
    const QRegularExpressionMatch m = call.match(line);
    if (!m.hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch number = bareNumber.match(m.captured(2));
    if (!number.hasMatch())
        return std::nullopt;
    return QStringLiteral("%1 with the bare number %2; take a step of AppTheme::current().spacing")
        .arg(m.captured(1), number.captured(2));
}

// Screens and widgets hold typed records that the providers read once; a malformed answer then fails
// the load instead of failing while a row is painted. The report's dataset keeps the server's own
// columns, so its model is the one place that reads JSON beside a view.
bool inScreensOrWidgetsButTheDatasetModel(const QString &path)
{
    return inScreensOrWidgets(path) && !path.startsWith(u"features/reports/widgets/dataset_model.");
}

std::optional<QString> noJson(const QString &, const QString &line)
{
    static const QRegularExpression json(QStringLiteral(R"(^[^/]*(\bvjson\b|core/json/|boost/json))"));
    if (json.match(line).hasMatch())
        return QStringLiteral("reads JSON; records are typed and read in the feature's providers/");
    return std::nullopt;
}

// A feature's requests are ApiRequest values sent with sendRequest (core/services/api_request.h), so
// each is tested as a line; nothing in the features calls the client's verbs itself.
std::optional<QString> noDirectRequest(const QString &, const QString &line)
{
    static const QRegularExpression call(QStringLiteral(
        R"(^[^/]*\bapiService\s*\(\s*\)\s*\.\s*(get|post|put|del|send|postMultipart|sendMultipart)\s*\()"));
    static const QRegularExpression client(QStringLiteral(R"(^[^/]*\bApiService\b)"));
    if (call.match(line).hasMatch())
        return QStringLiteral("sends a request through apiService(); build an ApiRequest and use sendRequest");
    if (client.match(line).hasMatch())
        return QStringLiteral("holds the API client; build an ApiRequest and use sendRequest");
    return std::nullopt;
}

const Rule kRules[] = {
    {"FeaturesReachEachOtherOnlyThroughExports", inFeatures, featureIncludesOnlyExports},
    {"CoreIncludesNoFeature", inCore, coreIncludesNoFeature},
    {"NoTopBar", anywhere, noTopBar},
    {"ScreensAndWidgetsNeverCallTheApi", inScreensOrWidgets, noApiCall},
    {"MarginsAndGapsAreNamedSizes", inFeatures, noBareSpacing},
    {"ScreensAndWidgetsReadNoJson", inScreensOrWidgetsButTheDatasetModel, noJson},
    {"FeaturesSendRequestsAsValues", inFeatures, noDirectRequest},
};

QString sourceRoot()
{
    const QByteArray fromEnv = qgetenv("VELMORA_SOURCE_DIR");
    return QString::fromLocal8Bit(fromEnv.isEmpty() ? QByteArray(VELMORA_SOURCE_DIR) : fromEnv)
        + QStringLiteral("/src");
}

// Every breach of `rule` under src/, as "path:line: why".
QStringList breaches(const Rule &rule)
{
    QStringList out;
    const QDir root(sourceRoot());
    QDirIterator it(root.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString path = root.relativeFilePath(file);
        if (!rule.applies(path))
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            out << path + QStringLiteral(": cannot be read");
            continue;
        }
        QTextStream in(&f);
        for (int number = 1; !in.atEnd(); ++number) {
            const QString line = in.readLine();
            if (const std::optional<QString> why = rule.check(path, line))
                out << QStringLiteral("%1:%2: %3").arg(path).arg(number).arg(*why);
        }
    }
    out.sort();
    return out;
}

class HouseRules : public ::testing::TestWithParam<Rule> {};

TEST_P(HouseRules, HoldOverTheWholeTree)
{
    ASSERT_TRUE(QDir(sourceRoot() + QStringLiteral("/features")).exists()) << qPrintable(sourceRoot());
    const QStringList found = breaches(GetParam());
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Tree, HouseRules, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<Rule> &info) { return std::string(info.param.name); });

// What a paint function of a feature draws is named (the feature's metrics header, or constants at the
// top of its one painting file): a number in its body other than 0, 1, 2 and 0.5 is a size or a
// tint nobody can find again. Reads whole files, since a function spans lines; the breaches of one
// text as "line: why".
QStringList barePaintNumbers(const QString &text)
{
    static const QRegularExpression head(
        QStringLiteral(R"(\n[^\n;{}]*\b(paint\w*|paintEvent)\s*\([^;{]*\)\s*(const)?\s*(override)?\s*\{)"));
    static const QRegularExpression number(QStringLiteral(R"((?<![\w.])(\d+(\.\d+)?)(?![\w.]))"));
    static const QRegularExpression comment(QStringLiteral(R"(//[^\n]*)"));
    static const QRegularExpression quoted(QStringLiteral(R"("[^"\n]*")"));
    QStringList out;
    for (auto m = head.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch fn = m.next();
        qsizetype i = fn.capturedEnd();
        for (int depth = 1; depth > 0 && i < text.size(); ++i)
            depth += text.at(i) == u'{' ? 1 : text.at(i) == u'}' ? -1 : 0;
        const qsizetype firstLine = text.left(fn.capturedEnd()).count(u'\n') + 1;
        const QStringList lines = text.mid(fn.capturedEnd(), i - fn.capturedEnd()).split(u'\n');
        for (qsizetype l = 0; l < lines.size(); ++l) {
            QString line = lines.at(l);
            line.replace(comment, QString()).replace(quoted, QStringLiteral("\"\""));
            for (auto n = number.globalMatch(line); n.hasNext();) {
                const QString literal = n.next().captured(1);
                const double v = literal.toDouble();
                if (v != 0 && v != 1 && v != 2 && v != 0.5)
                    out << QStringLiteral("%1: %2 in %3(); name it in the feature's metrics")
                               .arg(firstLine + l)
                               .arg(literal, fn.captured(1));
            }
        }
    }
    return out;
}

TEST(HouseRulesWholeFiles, PaintFunctionsOfTheFeaturesHoldNoBareNumbers)
{
    const QDir root(sourceRoot());
    QStringList found;
    QDirIterator it(root.filePath(QStringLiteral("features")), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << qPrintable(f.fileName());
        for (const QString &why : barePaintNumbers(QString::fromUtf8(f.readAll())))
            found << root.relativeFilePath(f.fileName()) + u':' + why;
    }
    found.sort();
    EXPECT_TRUE(found.isEmpty()) << qPrintable(found.join(u'\n'));
}

TEST(HouseRulesWholeFiles, ThePaintCheckCatchesANumberAndNothingElse)
{
    const struct {
        const char *text;
        int breaches;
    } cases[] = {
        {"\nvoid Row::paintRow(QPainter *p, const QRect &r) const\n{\n    p->drawRoundedRect(r, 12, 12);\n}\n", 2},
        {"\nvoid Row::paintRow(QPainter *p, const QRect &r) const\n{\n    p->drawRoundedRect(r, m.radius, "
         "m.radius);\n}\n",
         0},
        {"\nvoid W::paintEvent(QPaintEvent *)\n{\n    QPainter p(this); // 12 px in a comment\n    p.drawText(r, \"3 "
         "items\");\n    p.drawLine(0, 1, 2, height() / 2);\n}\n",
         0},
        {"\nvoid W::paintEvent(QPaintEvent *) override\n{\n    if (x) {\n        p.setOpacity(0.4);\n    }\n}\nint "
         "other() { return 40; }\n",
         1},
        {"\nint sizeHint() const\n{\n    return 40;\n}\n", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(barePaintNumbers(QString::fromLatin1(c.text)).size(), c.breaches) << c.text;
}

// The checks themselves, on single lines: what passes and what is caught.
TEST(HouseRuleChecks, CatchWhatTheyShouldAndNothingElse)
{
    const struct {
        Check check;
        const char *path;
        const char *line;
        bool breach;
    } cases[] = {
        {featureIncludesOnlyExports, "features/exams/screens/a.cpp", R"(#include "features/exams/widgets/b.h")", false},
        {featureIncludesOnlyExports, "features/exams/screens/a.cpp", R"(#include "features/courses/export/c.h")",
         false},
        {featureIncludesOnlyExports, "features/exams/screens/a.cpp", R"(#include "features/courses/providers/c.h")",
         true},
        {featureIncludesOnlyExports, "features/exams/a.h", R"(  #  include "features/courses/widgets/c.h")", true},
        {featureIncludesOnlyExports, "features/exams/a.h", R"(// see features/courses/providers/c.h)", false},
        {featureIncludesOnlyExports, "features/exams/a.h", R"(#include "core/widgets/app_bar.h")", false},
        {featureIncludesOnlyExports, "features/role_homes/a.cpp", R"(#include "features/role_homesx/a.h")", true},
        {coreIncludesNoFeature, "core/widgets/a.cpp", R"(#include "features/courses/export/c.h")", true},
        {coreIncludesNoFeature, "core/widgets/a.cpp", R"(#include "core/router/router.h")", false},
        {noTopBar, "features/x/a.h", "    TopBar *m_bar;", true},
        {noTopBar, "features/x/a.h", "    AppTitleBar *m_bar; // not a TopBarLike name", false},
        {noApiCall, "features/x/screens/a.cpp", "    co_await apiService().get(url);", true},
        {noApiCall, "features/x/screens/a.cpp", "    // apiService() is the providers' business", false},
        {noApiCall, "features/x/screens/a.cpp", "    co_await exams::fetchAttempt(uuid);", false},
        {noJson, "features/x/widgets/a.cpp", "    const vjson::Object &row = m_rows.at(i);", true},
        {noJson, "features/x/screens/a.h", R"(#include "core/json/json_fields.h")", true},
        {noJson, "features/x/screens/a.h", "#include <boost/json.hpp>", true},
        {noJson, "features/x/screens/a.cpp", "    // the provider reads vjson; we do not", false},
        {noJson, "features/x/screens/a.cpp", "    const chat::Conversation &c = m_rows.at(i);", false},
        {noDirectRequest, "features/x/providers/a.cpp", "    co_await apiService().get(AppConfig::coursesUrl());",
         true},
        {noDirectRequest, "features/x/providers/a.cpp", "    co_await apiService ( ).post(url, body);", true},
        {noDirectRequest, "features/x/providers/a.cpp", "    return splitCookie(apiService().cookie());", false},
        {noDirectRequest, "features/x/providers/a.cpp", "    co_await sendRequest(coursesRequest());", false},
        {noDirectRequest, "features/x/providers/a.h", "    ApiService &m_api;", true},
        {noBareSpacing, "features/x/a.cpp", "    row->setContentsMargins(16, 12, 16, 12);", true},
        {noBareSpacing, "features/x/a.cpp", "    row->setContentsMargins(0, s.md, 0, 8);", true},
        {noBareSpacing, "features/x/a.cpp", "    row->setSpacing(10);", true},
        {noBareSpacing, "features/x/a.cpp", "    row->setContentsMargins(0, 0, 0, 0);", false},
        {noBareSpacing, "features/x/a.cpp", "    row->setSpacing(0);", false},
        {noBareSpacing, "features/x/a.cpp", "    row->setSpacing(AppTheme::current().spacing.sm);", false},
        {noBareSpacing, "features/x/a.cpp", "    row->setContentsMargins(0, kCaptionHeight, 0, s.xl2);", false},
        {noBareSpacing, "features/x/a.cpp", "    row->setContentsMargins(m.left() + 2, 0, 0, 0);", false},
        {noBareSpacing, "features/x/a.cpp", "    // setSpacing(12) was too wide", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.check(QString::fromLatin1(c.path), QString::fromLatin1(c.line)).has_value(), c.breach)
            << c.path << ": " << c.line;
}

} // namespace
