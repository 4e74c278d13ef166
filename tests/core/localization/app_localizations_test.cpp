/*
 * Checks the text tables and the class that reads them from two sides. The table tests walk the
 * rows of a language next to the English rows, which serve as the baseline for size, key order and
 * placeholders, so they work by row index rather than by lookup. The other tests go through
 * AppLocalizations and pin down fallback, direction, locale support and placeholder filling with
 * pairs of input and expected result. The last test changes the process-wide current language and
 * sets English before it ends.
 */
#include "core/localization/app_localizations.h"
#include "core/localization/string_table.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace localization;

namespace {

// The supported languages without English, because comparing English with itself could not fail. A
// language added to supportedLanguages() has to be added here by hand to get its placeholders
// checked.
const QStringList kTranslated{QStringLiteral("ru"), QStringLiteral("ky"), QStringLiteral("ur"), QStringLiteral("fa")};

// Returns the placeholders sorted, so two texts compare equal when a translation moves them to
// suit its word order. Repeats stay in the list: a text that uses {n} twice does not match one
// that uses it once.
QStringList placeholders(QStringView text)
{
    static const QRegularExpression re(QStringLiteral("\\{[a-z]+\\}"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

QString keyOf(const StringEntry &e) { return toView(e.key).toString(); }
QString textOf(const StringEntry &e) { return toView(e.text).toString(); }

} // namespace

TEST(StringTables, EveryLanguageHoldsEveryKeyOnceWithNonEmptyText)
{
    const StringTable english = stringTableFor(u"en");
    // An empty baseline could let the size and row checks below pass with nothing compared.
    ASSERT_FALSE(english.empty());
    for (const QString &code : AppLocalizations::supportedLanguages()) {
        const StringTable table = stringTableFor(code);
        // A fatal check, since the loop below indexes the English table with the same i.
        ASSERT_EQ(table.size(), english.size()) << qPrintable(code);
        QSet<QString> seen;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const QString key = keyOf(table[i]);
            // Row i must hold the same key in each table; the placeholder test pairs texts by row
            // index and would otherwise compare unrelated phrases.
            EXPECT_EQ(key, keyOf(english[i])) << qPrintable(code) << " row " << i;
            EXPECT_FALSE(seen.contains(key)) << qPrintable(code) << " repeats " << qPrintable(key);
            seen.insert(key);
            // Trimmed first, so a text of spaces alone counts as empty.
            EXPECT_FALSE(textOf(table[i]).trimmed().isEmpty()) << qPrintable(code) << " " << qPrintable(key);
        }
    }
}

TEST(StringTables, PlaceholdersAreKeptVerbatimInEveryLanguage)
{
    const StringTable english = stringTableFor(u"en");
    for (const QString &code : kTranslated) {
        const StringTable table = stringTableFor(code);
        for (std::size_t i = 0; i < english.size(); ++i) {
            EXPECT_EQ(placeholders(toView(table[i].text)), placeholders(toView(english[i].text)))
                << qPrintable(code) << " " << qPrintable(keyOf(english[i]));
        }
    }
}

// No English left behind: apart from the product name and the "AI" abbreviation, a translated text
// has no Latin words, it is written in its language's script, and Urdu and Persian use their own
// forms of yeh and kaf rather than the Arabic ones (which break search and shaping).
TEST(StringTables, TranslationsAreWrittenInTheirOwnScript)
{
    const struct {
        const char *code;
        const char *scriptLetters;
        // Characters that must not occur, ended by the terminating zero; an empty string means no
        // such check for that language.
        const char16_t *forbidden;
    } rows[] = {
        {"ru", "\\p{Cyrillic}", u""},
        {"ky", "\\p{Cyrillic}", u""},
        {"ur", "\\p{Arabic}", u"\u064A\u0643"},
        {"fa", "\\p{Arabic}", u"\u064A\u0643"},
    };
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]+"));
    // "CSV" names a file format, the same in every language.
    const QSet<QString> allowedLatin{QStringLiteral("AI"), QStringLiteral("Velmora"), QStringLiteral("CSV")};
    for (const auto &r : rows) {
        const QRegularExpression script(QString::fromLatin1(r.scriptLetters));
        for (const StringEntry &e : stringTableFor(QString::fromLatin1(r.code))) {
            const QString key = keyOf(e);
            QString text = textOf(e);
            // Placeholder names are Latin letters and would be reported as untranslated words, so
            // they are taken out first.
            text.remove(QRegularExpression(QStringLiteral("\\{[a-z]+\\}")));
            for (auto it = latinWord.globalMatch(text); it.hasNext();) {
                const QString word = it.next().captured();
                // The whole run of letters must match an allowed word exactly: "AI" passes, "Ai"
                // and "CSVs" do not.
                EXPECT_TRUE(allowedLatin.contains(word))
                    << r.code << " " << qPrintable(key) << ": " << qPrintable(word);
            }
            // The product name stays in Latin letters, as the lookup test expects for ky and ur,
            // so it need not contain a letter of the script.
            if (key != u"app_name") {
                EXPECT_TRUE(text.contains(script)) << r.code << " " << qPrintable(key);
            }
            for (const char16_t *c = r.forbidden; *c; ++c)
                EXPECT_FALSE(text.contains(QChar(*c))) << r.code << " " << qPrintable(key);
        }
    }
}

TEST(AppLocalizations, LooksUpLanguageThenEnglishThenTheKey)
{
    // The region after "_" or "-" and the letter case are ignored, so "ru_KG" and "RU" both give
    // the Russian text. An unsupported, empty or malformed language gives the English one. A key
    // that is in no table comes back as itself, which is why "multiple_choice" is expected
    // unchanged and the empty key gives an empty string.
    const struct {
        const char *language;
        const char *key;
        QString expected;
    } rows[] = {
        {"ru", "retry", QStringLiteral("Повторить")},
        {"ru_KG", "retry", QStringLiteral("Повторить")},
        {"ru-KG", "retry", QStringLiteral("Повторить")},
        {"RU", "retry", QStringLiteral("Повторить")},
        {"fa", "tests", QStringLiteral("آزمون\u200Cها")},
        {"de", "retry", QStringLiteral("Retry")},
        {"", "retry", QStringLiteral("Retry")},
        {"not a language", "retry", QStringLiteral("Retry")},
        {"ky", "app_name", QStringLiteral("Velmora")},
        {"ur", "app_name", QStringLiteral("Velmora")},
        {"en", "welcome_name", QStringLiteral("Welcome, {name}")},
        {"ru", "multiple_choice", QStringLiteral("multiple_choice")},
        {"fa", "topic_viewer", QStringLiteral("topic_viewer")},
        {"en", "", QString()},
    };
    for (const auto &r : rows) {
        const AppLocalizations texts(QString::fromLatin1(r.language));
        EXPECT_EQ(texts.get(QString::fromLatin1(r.key)), r.expected) << r.language << " " << r.key;
    }
}

TEST(AppLocalizations, UrduAndPersianRunRightToLeft)
{
    // Direction depends on the code being a supported language, not on the script alone: "ar" is
    // not in the list, so it is expected to run left to right and to have an empty canonical code.
    // "fa_IR" reduces to "fa" and so runs right to left.
    const struct {
        const char *code;
        bool rtl;
        const char *canonical;
    } rows[] = {
        {"en", false, "en"},   {"ru", false, "ru"},   {"ky", false, "ky"}, {"ur", true, "ur"}, {"fa", true, "fa"},
        {"fa_IR", true, "fa"}, {"ur-PK", true, "ur"}, {"ar", false, ""},   {"xx", false, ""},  {"", false, ""},
    };
    for (const auto &r : rows) {
        const AppLocalizations texts(QString::fromLatin1(r.code));
        EXPECT_EQ(texts.isRightToLeft(), r.rtl) << r.code;
        EXPECT_EQ(texts.layoutDirection(), r.rtl ? Qt::RightToLeft : Qt::LeftToRight) << r.code;
        // The object keeps the code as it was given, "fa_IR" included; canonicalLanguageCode() is
        // what reduces it.
        EXPECT_EQ(texts.languageCode(), QString::fromLatin1(r.code)) << r.code;
        EXPECT_EQ(AppLocalizations::canonicalLanguageCode(QString::fromLatin1(r.code)),
                  QString::fromLatin1(r.canonical))
            << r.code;
    }
}

TEST(AppLocalizations, LocaleSupportIgnoresCountryAndScript)
{
    EXPECT_TRUE(AppLocalizations::isSupported(QLocale(QLocale::Russian, QLocale::Kyrgyzstan)));
    EXPECT_TRUE(AppLocalizations::isSupported(QLocale(QLocale::Persian, QLocale::Afghanistan)));
    EXPECT_TRUE(AppLocalizations::isSupported(QLocale(QLocale::Kyrgyz)));
    EXPECT_FALSE(AppLocalizations::isSupported(QLocale(QLocale::German)));
    EXPECT_FALSE(AppLocalizations::isSupported(QLocale::c()));
    // List equality also fixes the order, with English first.
    EXPECT_EQ(AppLocalizations::supportedLanguages(),
              (QStringList{QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("ky"), QStringLiteral("ur"),
                           QStringLiteral("fa")}));
}

TEST(AppLocalizations, FillReplacesOnlyTheGivenPlaceholders)
{
    // A name in braces is replaced only when it is among the given values. In "{{name}}" the inner
    // pair is replaced and the outer braces stay, giving "{Ann}"; an unclosed "{name" and an empty
    // "{}" pass through unchanged.
    const struct {
        const char *text;
        const char *expected;
    } rows[] = {
        {"Welcome, {name}", "Welcome, Ann"},
        {"Submit exam ({answered}/{total})", "Submit exam (3/10)"},
        {"{n}{n}", "33"},
        {"Keep {unknown} and {name}", "Keep {unknown} and Ann"},
        {"{{name}}", "{Ann}"},
        {"open {name", "open {name"},
        {"}{name}{", "}Ann{"},
        {"{}", "{}"},
        {"", ""},
    };
    for (const auto &r : rows) {
        const QString filled = AppLocalizations::fill(QString::fromUtf8(r.text),
                                                      {{u"name", QStringLiteral("Ann")},
                                                       {u"n", QStringLiteral("3")},
                                                       {u"answered", QStringLiteral("3")},
                                                       {u"total", QStringLiteral("10")}});
        EXPECT_EQ(filled, QString::fromUtf8(r.expected)) << r.text;
    }
    // A value is inserted once, never expanded again.
    EXPECT_EQ(AppLocalizations::fill(u"{a} {b}", {{u"a", QStringLiteral("{b}")}, {u"b", QStringLiteral("x")}}),
              QStringLiteral("{b} x"));
    // format() looks the text up by key and fills it in one call.
    EXPECT_EQ(AppLocalizations(QStringLiteral("ru"))
                  .format(u"exam_summary",
                          {{u"q", QStringLiteral("5")},
                           {u"m", QStringLiteral("20")},
                           {u"p", QStringLiteral("60")},
                           {u"a", QStringLiteral("2")}}),
              QStringLiteral("Вопросов: 5 · 20 мин · проходной 60% · попыток: 2"));
}

TEST(AppLocalizations, CurrentFollowsTheChosenLanguage)
{
    // The reference is taken before the language changes, so the test also shows that
    // setCurrentLanguage() takes effect through a reference already handed out.
    const AppLocalizations &current = AppLocalizations::current();
    AppLocalizations::setCurrentLanguage(QStringLiteral("ur"));
    EXPECT_TRUE(current.isRightToLeft());
    EXPECT_EQ(current.login(), QStringLiteral("لاگ ان"));
    // The current language is shared by the whole process, so this also leaves English in place
    // for tests that run later.
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
    EXPECT_FALSE(current.isRightToLeft());
    EXPECT_EQ(current.registerLabel(), QStringLiteral("Register"));
}
