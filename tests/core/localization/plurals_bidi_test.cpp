/*
 * Pins down how counted phrases and mixed-direction texts come out. The plural tests first fix the
 * category that each language gives a number, then the phrase built from it, then that the tables
 * hold the forms those categories need. The bidi tests compare strings whose direction marks have
 * been made visible, first for the bare helpers and then for texts that went through fill(), get()
 * and plural(). The last test covers language names and date words, and swaps the global default
 * locale for a moment, so it has to put it back.
 */
#include "core/localization/app_localizations.h"
#include "core/localization/bidi.h"
#include "core/localization/string_table.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace localization;

namespace {

// The expected texts are UTF-8 literals with Cyrillic and Arabic letters; fromLatin1(), used below
// for the plain language codes, would turn each byte into a character of its own.
QString str(const char *utf8) { return QString::fromUtf8(utf8); }

// Isolates written visibly so that failures read well: FSI as "[", PDI as "]", RLM as "<".
QString visible(QString text)
{
    text.replace(QChar(0x2068), u'[');
    text.replace(QChar(0x2069), u']');
    text.replace(QChar(0x200F), u'<');
    return text;
}

} // namespace

TEST(Plurals, CategoryFollowsEachLanguagesRule)
{
    // Chosen for the places where a rule on the last digit alone goes wrong. In Russian 21 and 101
    // take "one" and 22 takes "few", like 1 and 2, while 11, 12, 14, 111 and 112 take "many". The
    // sign plays no part, so -22 gives "few" like 22. Persian differs from English in treating 0
    // as "one".
    const qint64 numbers[] = {0, 1, 2, 3, 4, 5, 11, 12, 14, 21, 22, 25, 101, 111, 112, 1000, -1, -22};
    const struct {
        const char *code;
        // Sized by numbers, so a new number needs a new word at the same position in each row; one
        // left out at the end would be a null pointer, not a compile error.
        const char *expected[std::size(numbers)];
    } rows[] = {
        {"ru",
         {"many", "one", "few", "few", "few", "many", "many", "many", "many", "one", "few", "many", "one", "many",
          "many", "many", "one", "few"}},
        {"en",
         {"other", "one", "other", "other", "other", "other", "other", "other", "other", "other", "other", "other",
          "other", "other", "other", "other", "one", "other"}},
        {"ky",
         {"other", "one", "other", "other", "other", "other", "other", "other", "other", "other", "other", "other",
          "other", "other", "other", "other", "one", "other"}},
        {"ur",
         {"other", "one", "other", "other", "other", "other", "other", "other", "other", "other", "other", "other",
          "other", "other", "other", "other", "one", "other"}},
        {"fa",
         {"one", "one", "other", "other", "other", "other", "other", "other", "other", "other", "other", "other",
          "other", "other", "other", "other", "one", "other"}},
        {"de",
         {"other", "one", "other", "other", "other", "other", "other", "other", "other", "other", "other", "other",
          "other", "other", "other", "other", "one", "other"}},
    };
    for (const auto &r : rows) {
        for (std::size_t i = 0; i < std::size(numbers); ++i) {
            EXPECT_EQ(AppLocalizations::pluralCategory(QString::fromLatin1(r.code), numbers[i]).toString(),
                      QString::fromLatin1(r.expected[i]))
                << r.code << " " << numbers[i];
        }
    }
}

TEST(Plurals, CountedPhrasesAgreeWithTheNumber)
{
    // The category picks the form and the number is then put into it: 21 is "one" in Russian and
    // gives "21 тема", while 111 is "many" and gives "111 тем". In English 21 is "other", hence
    // "21 Topics". Kyrgyz and Persian show the same noun after each number listed here, and "de"
    // uses the English phrase.
    const struct {
        const char *code;
        qint64 n;
        const char *expected;
    } rows[] = {
        {"ru", 0, "0 тем"},   {"ru", 1, "1 тема"},     {"ru", 2, "2 темы"},     {"ru", 5, "5 тем"},
        {"ru", 10, "10 тем"}, {"ru", 11, "11 тем"},    {"ru", 21, "21 тема"},   {"ru", 22, "22 темы"},
        {"ru", 25, "25 тем"}, {"ru", 101, "101 тема"}, {"ru", 111, "111 тем"},  {"ru", 112, "112 тем"},
        {"en", 1, "1 Topic"}, {"en", 0, "0 Topics"},   {"en", 10, "10 Topics"}, {"en", 21, "21 Topics"},
        {"ky", 1, "1 тема"},  {"ky", 10, "10 тема"},   {"ur", 1, "1 موضوع"},    {"ur", 10, "10 موضوعات"},
        {"fa", 0, "0 موضوع"}, {"fa", 1, "1 موضوع"},    {"fa", 10, "10 موضوع"},  {"de", 2, "2 Topics"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(AppLocalizations(QString::fromLatin1(r.code)).plural(u"topics_count", r.n), str(r.expected))
            << r.code << " " << r.n;
    }
    const AppLocalizations ru(QStringLiteral("ru"));
    EXPECT_EQ(ru.plural(u"days_ago_count", 3), str("3 дня назад"));
    EXPECT_EQ(ru.plural(u"days_ago_count", 5), str("5 дней назад"));
    EXPECT_EQ(ru.plural(u"students_count", 21), str("21 ученик"));
    // An unknown key shows as itself, like get().
    EXPECT_EQ(ru.plural(u"no_such_phrase", 3), QStringLiteral("no_such_phrase"));
    // Other placeholders are filled too, and a value is never expanded again.
    EXPECT_EQ(AppLocalizations(QStringLiteral("en")).plural(u"topics_count", 2, {{u"count", QStringLiteral("x")}}),
              QStringLiteral("x Topics"));
}

// Every language lists the same phrases in the same order; each form the language's rule can pick is
// written and carries its count, and the forms it never picks stay empty.
TEST(Plurals, EveryLanguageWritesTheFormsItsRuleUses)
{
    const PluralTable english = pluralTableFor(u"en");
    ASSERT_FALSE(english.empty());
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]+"));
    for (const QString &code : AppLocalizations::supportedLanguages()) {
        const PluralTable table = pluralTableFor(code);
        // Fatal, because the rows below are paired with the English ones by index.
        ASSERT_EQ(table.size(), english.size()) << qPrintable(code);
        QSet<QString> used;
        // Collects the categories the rule really returns instead of listing them by hand. The
        // range 0 to 199 runs through each pair of last digits twice, without and with a leading
        // hundred, so for Russian it finds "one", "few" and "many".
        for (qint64 n = 0; n < 200; ++n)
            used.insert(AppLocalizations::pluralCategory(code, n).toString());
        for (std::size_t i = 0; i < table.size(); ++i) {
            const PluralEntry &e = table[i];
            const QString key = toView(e.key).toString();
            EXPECT_EQ(key, toView(english[i].key).toString()) << qPrintable(code) << " row " << i;
            const std::pair<const char *, std::u16string_view> forms[]
                = {{"one", e.one}, {"few", e.few}, {"many", e.many}, {"other", e.other}};
            for (const auto &[category, form] : forms) {
                const QString text = toView(form).toString();
                // "other" is required even where the sampled numbers never give it. Russian
                // therefore needs all four forms, while English, which uses "one" and "other",
                // must leave "few" and "many" empty.
                const bool needed = used.contains(QString::fromLatin1(category))
                    || QStringView(u"other") == QString::fromLatin1(category);
                if (!needed) {
                    EXPECT_TRUE(text.isEmpty()) << qPrintable(code) << " " << qPrintable(key) << " " << category;
                    continue;
                }
                EXPECT_TRUE(text.contains(u"{count}")) << qPrintable(code) << " " << qPrintable(key) << " " << category;
                if (code != u"en") {
                    QString words = text;
                    // The placeholder's own name is Latin and would count as an untranslated word.
                    words.remove(QStringLiteral("{count}"));
                    EXPECT_FALSE(latinWord.match(words).hasMatch())
                        << qPrintable(code) << " " << qPrintable(key) << " " << category;
                }
            }
        }
    }
}

TEST(Bidi, IsolateAndContentDirection)
{
    // The direction comes from the first strong letter outside an isolate: "AI استاد" starts with
    // Latin and is left to right, but with "Algebra" inside an isolate the Arabic-script word
    // after it decides. Empty text gets no marks, and text that is already a single isolate is not
    // wrapped again. The last row starts and ends with isolate marks too, yet they belong to two
    // isolates, so it is wrapped.
    const struct {
        const char *text;
        const char *isolated;
        Qt::LayoutDirection direction;
    } rows[] = {
        {"", "", Qt::LeftToRight},
        {"8-B Mathematics", "[8-B Mathematics]", Qt::LeftToRight},
        {"Good luck!", "[Good luck!]", Qt::LeftToRight},
        {"AI استاد", "[AI استاد]", Qt::LeftToRight},
        {"جاری", "[جاری]", Qt::RightToLeft},
        {"123 - 45", "[123 - 45]", Qt::LeftToRight}, // no strong letter: the fallback
        {"\u2068Algebra\u2069 · جاری", "[[Algebra] · جاری]", Qt::RightToLeft},
        {"\u2068Algebra\u2069", "[Algebra]", Qt::LeftToRight}, // already one isolate
        {"\u2068a\u2069 \u2068b\u2069", "[[a] [b]]", Qt::LeftToRight}, // two isolates, not one
    };
    for (const auto &r : rows) {
        const QString text = str(r.text);
        EXPECT_EQ(visible(bidi::isolate(text)), str(r.isolated)) << r.text;
        EXPECT_EQ(bidi::contentDirection(text), r.direction) << r.text;
    }
    // Digits decide nothing, so the second argument becomes the answer.
    EXPECT_EQ(bidi::contentDirection(u"42", Qt::RightToLeft), Qt::RightToLeft);
    // Unlike contentDirection(), this looks for a right-to-left letter anywhere, so "Ali علی"
    // counts although it starts with Latin.
    EXPECT_TRUE(bidi::hasRightToLeft(str("Ali علی")));
    EXPECT_FALSE(bidi::hasRightToLeft(str("Алгебра 8-B")));
}

TEST(Bidi, FilledValuesKeepTheirOwnDirection)
{
    // The decision looks at text and value together: "Welcome, {name}" stays free of marks for
    // "Ann" but isolates "علی".
    const struct {
        const char *text;
        const char *value;
        const char *expected;
    } rows[] = {
        // Left to right on both sides: no invisible marks at all.
        {"Welcome, {name}", "Ann", "Welcome, Ann"},
        {"Добро пожаловать, {name}", "Ann", "Добро пожаловать, Ann"},
        // Right-to-left letters anywhere: every value is isolated.
        {"{name} · جاری", "Algebra", "[Algebra] · جاری"},
        {"خوش آمدید، {name}", "Ann", "خوش آمدید، [Ann]"},
        {"Welcome, {name}", "علی", "Welcome, [علی]"},
        {"آزمون ({name})", "8-B Mathematics", "آزمون ([8-B Mathematics])"},
        // Numbers stay bare: isolating both sides of "3/10" would show it as "10/3".
        {"ارسال ({name}/10)", "3", "ارسال (3/10)"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(visible(AppLocalizations::fill(str(r.text), {{u"name", str(r.value)}})), str(r.expected)) << r.text;
    }
    // A composed line whose first word is a Latin value still reads in the language's direction.
    const QString line = AppLocalizations::fill(str("{name} · جاری"), {{u"name", QStringLiteral("Algebra")}});
    // The isolated "Algebra" is skipped, so the first letter that counts is the Arabic-script one
    // after the dot.
    EXPECT_EQ(bidi::contentDirection(line), Qt::RightToLeft);
}

// A widget that takes its direction from the first letter must still lay an Urdu or Persian text out
// right to left when the text begins with a Latin abbreviation ("AI استاد").
TEST(Bidi, RightToLeftTextsReadRightToLeftWhateverTheirFirstWord)
{
    for (const char *code : {"ur", "fa"}) {
        const AppLocalizations texts{QString::fromLatin1(code)};
        for (const StringEntry &e : stringTableFor(QString::fromLatin1(code))) {
            const QString key = toView(e.key).toString();
            if (key == u"app_name")
                continue;
            // As shown: placeholders filled with a number.
            QString shown = texts.get(key);
            // Digits have no strong direction, so the result rests on the text's own letters and
            // marks.
            shown.replace(QRegularExpression(QStringLiteral("\\{[a-z]+\\}")), QStringLiteral("1"));
            // The fallback is the opposite of the expected answer, so a text without a strong
            // letter fails instead of passing by default.
            EXPECT_EQ(bidi::contentDirection(shown, Qt::LeftToRight), Qt::RightToLeft)
                << code << " " << qPrintable(key);
        }
        for (const PluralEntry &e : pluralTableFor(QString::fromLatin1(code))) {
            // plural() puts the 3 in itself, so no placeholder has to be replaced here.
            EXPECT_EQ(bidi::contentDirection(texts.plural(toView(e.key), 3), Qt::LeftToRight), Qt::RightToLeft)
                << code << " " << qPrintable(toView(e.key).toString());
        }
    }
    // The text begins with Latin letters, so get() returns it with a right-to-left mark in front.
    // That mark is the first strong character and turns the direction of the whole line.
    EXPECT_EQ(visible(AppLocalizations(QStringLiteral("ur")).get(u"ai_tutor")), str("<AI استاد"));
    // Left-to-right languages get no marks.
    EXPECT_EQ(AppLocalizations(QStringLiteral("en")).get(u"ai_tutor"), QStringLiteral("AI Tutor"));
}

TEST(AppLocalizations, LanguageNamesAndDatesUseTheInterfaceLanguage)
{
    const struct {
        const char *code;
        const char *name;
        const char *monday;
        const char *march;
    } rows[] = {
        {"en", "English", "monday", "march"},   {"ru", "Русский", "понедельник", "март"},
        {"ky", "Кыргызча", "дүйшөмбү", "март"}, {"ur", "اردو", "پیر", "مارچ"},
        {"fa", "فارسی", "دوشنبه", "مارس"},
    };
    for (const auto &r : rows) {
        const QString code = QString::fromLatin1(r.code);
        EXPECT_EQ(AppLocalizations::nativeLanguageName(code), str(r.name)) << r.code;
        const QLocale locale = AppLocalizations(code).locale();
        // Day 1 is Monday in QLocale. The name is lowered first, so the capitals of a locale's
        // data do not matter.
        EXPECT_EQ(locale.dayName(1, QLocale::LongFormat).toLower(), str(r.monday)) << r.code;
        // Only the beginning is compared, so a month name with a longer ending still passes.
        EXPECT_TRUE(locale.standaloneMonthName(3).toLower().startsWith(str(r.march))) << r.code;
    }
    // The region is dropped before the name is chosen, while the unknown code in the next check
    // comes back as it is.
    EXPECT_EQ(AppLocalizations::nativeLanguageName(u"ru_KG"), str("Русский"));
    EXPECT_EQ(AppLocalizations::nativeLanguageName(u"xx"), QStringLiteral("xx"));
    // Not the system locale: a German default does not leak into the Russian texts.
    const QLocale saved;
    // The default locale is global to the process, and saved was constructed before this line, so
    // it holds the old one. The check that follows is a non-fatal EXPECT, so the restoring line is
    // reached even on a mismatch.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(AppLocalizations(QStringLiteral("ru")).locale().dayName(1), str("понедельник"));
    QLocale::setDefault(saved);
}
