// Every text key the program asks for is in the tables, so no screen shows a bare key or falls back
// to English because of a typo; each language holds each key (see string_tables checks).
#include "core/localization/app_localizations.h"
#include "core/localization/string_table.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace localization;

namespace {

QSet<QString> keysOf(StringTable table)
{
    QSet<QString> keys;
    for (const StringEntry &e : table)
        keys.insert(toView(e.key).toString());
    return keys;
}

} // namespace

TEST(KeysInUse, EveryKeyTheSourcesAskForIsInEveryLanguage)
{
    const QString root = QString::fromUtf8(VELMORA_SOURCE_DIR) + QStringLiteral("/src");
    // A lookup by key: get(u"key"), format(u"key", ...), localizedTitle(u"key"), and the two keys of
    // get(condition ? u"a" : u"b"); plural(u"key", n) for the counted phrases.
    static const QRegularExpression lookup(QStringLiteral(
        R"re((get|format|localizedTitle|plural)\((?:[^;()"]*\?\s*)?u"([a-z][a-z0-9_]*)"(?:\s*:\s*u"([a-z][a-z0-9_]*)")?)re"));
    // Keys the program asks for that no table holds on purpose: they show as these very words.
    const QSet<QString> bareOnPurpose{QStringLiteral("multiple_choice"), QStringLiteral("true_false"),
                                      QStringLiteral("numeric"),         QStringLiteral("fill_blank"),
                                      QStringLiteral("open_ended"),      QStringLiteral("topic_viewer")};
    QSet<QString> plural;
    for (const PluralEntry &e : pluralTableFor(u"en"))
        plural.insert(toView(e.key).toString());
    int lookups = 0;
    for (QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/localization/")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        const QString source = QString::fromUtf8(file.readAll());
        for (auto m = lookup.globalMatch(source); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            for (int group : {2, 3}) {
                const QString key = match.captured(group);
                if (key.isEmpty() || bareOnPurpose.contains(key))
                    continue;
                ++lookups;
                if (match.captured(1) == u"plural") {
                    EXPECT_TRUE(plural.contains(key)) << qPrintable(path) << ": plural " << qPrintable(key);
                    continue;
                }
                for (const QString &code : AppLocalizations::supportedLanguages()) {
                    EXPECT_TRUE(keysOf(stringTableFor(code)).contains(key))
                        << qPrintable(path) << ": " << qPrintable(key) << " missing in " << qPrintable(code);
                }
            }
        }
    }
    EXPECT_GT(lookups, 100); // the pattern still finds the lookups
}
