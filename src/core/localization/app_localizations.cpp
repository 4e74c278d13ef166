/*
 * Looks up interface texts and plural forms by key for one of five languages and fills their
 * placeholders. The constructor resolves a language code to an index into kLanguages, and that
 * index selects the hash built from the language's constant table. get() and plural() try the
 * chosen language, then English, then return the key itself, so a gap in a table shows up as a key
 * on screen. Filling goes through fillRange(), which isolates values where writing directions mix.
 * One process-wide instance serves current() and is overwritten by setCurrentLanguage().
 */
#include "core/localization/app_localizations.h"

#include "core/localization/bidi.h"
#include "core/localization/string_table.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <array>
#include <vector>

using namespace localization;

namespace {

// One supported language. `language` is what parsed locale codes are matched against, while `code`
// is the canonical spelling handed back to callers.
struct Language {
    QLocale::Language language;
    QStringView code;
    StringTable (*table)();
    PluralTable (*plurals)();
    bool rightToLeft;
    QStringView nativeName;
};

// English comes first: it is the fallback for every other language.
const std::array<Language, 5> kLanguages{{
    {QLocale::English, u"en", englishStrings, englishPlurals, false, u"English"},
    {QLocale::Russian, u"ru", russianStrings, russianPlurals, false, u"Русский"},
    {QLocale::Kyrgyz, u"ky", kyrgyzStrings, kyrgyzPlurals, false, u"Кыргызча"},
    {QLocale::Urdu, u"ur", urduStrings, urduPlurals, true, u"اردو"},
    {QLocale::Persian, u"fa", persianStrings, persianPlurals, true, u"فارسی"},
}};

// A position in kLanguages, so it must change if English ever moves in that array.
constexpr int kEnglish = 0;

// Index of the supported language a code stands for, or -1. QLocale does the canonical form:
// case, "_" or "-" separators, country and script suffixes, and replaced language subtags.
int languageIndex(QStringView code)
{
    const QStringView trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return -1;
    // QLocale falls back to the C locale for a code it does not know, which matches no entry and
    // ends as -1. "ru_RU" parses as Russian and gives 1.
    const QLocale::Language language = QLocale(trimmed.toString()).language();
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        if (kLanguages[i].language == language)
            return int(i);
    }
    return -1;
}

using TextIndex = QHash<QStringView, QStringView>;

// Built on the first lookup and kept for the life of the program; the views point into the
// constant tables, so no text is ever copied.
const std::array<TextIndex, kLanguages.size()> &textIndexes()
{
    static const std::array<TextIndex, kLanguages.size()> indexes = [] {
        std::array<TextIndex, kLanguages.size()> built;
        for (std::size_t i = 0; i < kLanguages.size(); ++i) {
            const StringTable table = kLanguages[i].table();
            built[i].reserve(qsizetype(table.size()));
            for (const StringEntry &e : table)
                built[i].insert(toView(e.key), toView(e.text));
        }
        return built;
    }();
    return indexes;
}

using PluralIndex = QHash<QStringView, const PluralEntry *>;

// Stores the addresses of the table entries, so PluralTable must be a view of entries that live
// until exit. If it owned them, the pointers would dangle once the local `table` is gone.
const std::array<PluralIndex, kLanguages.size()> &pluralIndexes()
{
    static const std::array<PluralIndex, kLanguages.size()> indexes = [] {
        std::array<PluralIndex, kLanguages.size()> built;
        for (std::size_t i = 0; i < kLanguages.size(); ++i) {
            const PluralTable table = kLanguages[i].plurals();
            built[i].reserve(qsizetype(table.size()));
            for (const PluralEntry &e : table)
                built[i].insert(toView(e.key), &e);
        }
        return built;
    }();
    return indexes;
}

// The form of one category, or empty when the entry leaves it out.
QStringView pluralForm(const PluralEntry &e, QStringView category)
{
    if (category == u"one")
        return toView(e.one);
    if (category == u"few")
        return toView(e.few);
    if (category == u"many")
        return toView(e.many);
    return toView(e.other);
}

// Wraps the characters without copying them, so the buffer must outlive every QString that shares
// it. Use it for table texts only, not for a view of a temporary string.
QString staticText(QStringView text)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(text.utf16()), text.size());
}

AppLocalizations &currentInstance()
{
    static AppLocalizations instance;
    return instance;
}

} // namespace

namespace localization {
// Compares the code exactly, without the QLocale step: "ru" finds its table, "ru_RU" gets an empty
// one.
StringTable stringTableFor(QStringView languageCode)
{
    for (const Language &l : kLanguages) {
        if (l.code == languageCode)
            return l.table();
    }
    return {};
}

PluralTable pluralTableFor(QStringView languageCode)
{
    for (const Language &l : kLanguages) {
        if (l.code == languageCode)
            return l.plurals();
    }
    return {};
}
} // namespace localization

AppLocalizations::AppLocalizations(QString languageCode) : m_languageCode(std::move(languageCode))
{
    // m_languageCode keeps the code as given even when the texts fall back to English. plural()
    // passes it to pluralCategory(), whose rule for unsupported codes equals the English one, so
    // category and texts still agree.
    const int index = languageIndex(m_languageCode);
    m_language = index < 0 ? kEnglish : index;
    m_rightToLeft = kLanguages[std::size_t(m_language)].rightToLeft;
}

QString AppLocalizations::get(QStringView key) const
{
    const auto &indexes = textIndexes();
    const TextIndex &own = indexes[std::size_t(m_language)];
    if (auto it = own.constFind(key); it != own.constEnd())
        return bidi::withBaseDirection(staticText(*it), layoutDirection());
    const TextIndex &english = indexes[kEnglish];
    if (auto it = english.constFind(key); it != english.constEnd())
        return staticText(*it);
    return key.toString();
}

QStringList AppLocalizations::supportedLanguages()
{
    QStringList codes;
    for (const Language &l : kLanguages)
        codes << l.code.toString();
    return codes;
}

QString AppLocalizations::canonicalLanguageCode(QStringView code)
{
    const int index = languageIndex(code);
    return index < 0 ? QString() : kLanguages[std::size_t(index)].code.toString();
}

bool AppLocalizations::isSupported(const QLocale &locale)
{
    for (const Language &l : kLanguages) {
        if (l.language == locale.language())
            return true;
    }
    return false;
}

namespace {

using Value = std::pair<QStringView, QString>;

// Replaces each {name} that has a value in [first, last) in a single pass from left to right. With
// n = 3, "{n} of {m}" becomes "3 of {m}", as unknown names stay visible. An opening brace without
// a closing one ends the search, and the rest is copied as it is.
QString fillRange(QStringView text, const Value *first, const Value *last)
{
    // Isolating matters only once right-to-left letters meet the text; pure left-to-right texts stay
    // free of invisible marks.
    bool mixed = bidi::hasRightToLeft(text);
    for (auto it = first; !mixed && it != last; ++it)
        mixed = bidi::hasRightToLeft(it->second);
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        const QStringView name = text.sliced(open + 1, close - open - 1);
        const auto match = std::find_if(first, last, [name](const auto &v) { return v.first == name; });
        if (match == last) {
            // Not ours: keep the brace and look for the next placeholder right after it.
            out += text.sliced(from, open + 1 - from);
            // Stepping over one brace only lets a nested one match: in "{{n}" the first try looks
            // up "{n" and fails, the second finds "n".
            from = open + 1;
            continue;
        }
        out += text.sliced(from, open - from);
        // Numbers and punctuation are left bare: isolating each side of "3/10" would turn it around.
        out += mixed && bidi::hasStrongLetter(match->second) ? bidi::isolate(match->second) : match->second;
        // Scanning goes on in `text`, not in `out`, so braces inside an inserted value are never
        // expanded.
        from = close + 1;
    }
    out += text.sliced(from);
    return out;
}

} // namespace

QString AppLocalizations::fill(QStringView text, Values values)
{
    return fillRange(text, values.begin(), values.end());
}

QStringView AppLocalizations::pluralCategory(QStringView languageCode, qint64 n)
{
    // Takes the magnitude in unsigned arithmetic, because negating the smallest qint64 would
    // overflow. For -1 the cast gives 2^64 - 1, and 0 minus that wraps to 1.
    const quint64 i = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    const QString code = canonicalLanguageCode(languageCode);
    if (code == u"ru") {
        // The last digit decides, except for the teens: 1 and 21 are "one", 2 and 24 are "few",
        // while 0, 5, 11, 12 and 14 are "many".
        const quint64 mod10 = i % 10;
        const quint64 mod100 = i % 100;
        if (mod10 == 1 && mod100 != 11)
            return u"one";
        if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14))
            return u"few";
        return u"many";
    }
    if (code == u"fa")
        return i == 0 || i == 1 ? u"one" : u"other"; // Persian: "i = 0 or n = 1"
    // English, Kyrgyz, Urdu and anything unsupported.
    return i == 1 ? u"one" : u"other";
}

// Falls back in order: the language's form for the category, its "other" form, the same two in
// English, then the key.
QString AppLocalizations::plural(QStringView key, qint64 n, Values values) const
{
    const QStringView category = pluralCategory(m_languageCode, n);
    const auto &indexes = pluralIndexes();
    QStringView form;
    const PluralIndex &own = indexes[std::size_t(m_language)];
    if (auto it = own.constFind(key); it != own.constEnd()) {
        form = pluralForm(**it, category);
        if (form.isEmpty())
            form = toView((*it)->other);
    }
    if (form.isEmpty()) {
        const PluralIndex &english = indexes[kEnglish];
        if (auto it = english.constFind(key); it != english.constEnd()) {
            // The category is worked out again because the rules differ: 21 is "one" in Russian
            // but "other" in English.
            const QStringView englishCategory = pluralCategory(u"en", n);
            form = pluralForm(**it, englishCategory);
            if (form.isEmpty())
                form = toView((*it)->other);
        }
    }
    if (form.isEmpty())
        return key.toString();
    std::vector<Value> all(values.begin(), values.end());
    // Added last, and fillRange() takes the first match, so a "count" passed by the caller, say
    // one with grouped digits, wins over the plain number.
    all.emplace_back(u"count", QString::number(n));
    return bidi::withBaseDirection(fillRange(staticText(form), all.data(), all.data() + all.size()), layoutDirection());
}

QLocale AppLocalizations::locale() const { return QLocale(kLanguages[std::size_t(m_language)].language); }

QString AppLocalizations::nativeLanguageName(QStringView code)
{
    const int index = languageIndex(code);
    return index < 0 ? code.toString() : kLanguages[std::size_t(index)].nativeName.toString();
}

const AppLocalizations &AppLocalizations::current() { return currentInstance(); }

// Assigns into the existing object, so references obtained from current() stay valid and use the
// new language from then on. Strings fetched earlier keep the old language and must be read again.
void AppLocalizations::setCurrentLanguage(QString languageCode)
{
    currentInstance() = AppLocalizations(std::move(languageCode));
}
