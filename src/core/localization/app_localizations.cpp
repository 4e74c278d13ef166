#include "core/localization/app_localizations.h"

#include "core/localization/string_table.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <array>

using namespace localization;

namespace {

struct Language {
    QLocale::Language language;
    QStringView code;
    StringTable (*table)();
    bool rightToLeft;
};

// English comes first: it is the fallback for every other language.
const std::array<Language, 5> kLanguages{{
    {QLocale::English, u"en", englishStrings, false},
    {QLocale::Russian, u"ru", russianStrings, false},
    {QLocale::Kyrgyz, u"ky", kyrgyzStrings, false},
    {QLocale::Urdu, u"ur", urduStrings, true},
    {QLocale::Persian, u"fa", persianStrings, true},
}};

constexpr int kEnglish = 0;

// Index of the supported language a code stands for, or -1. QLocale does the canonical form:
// case, "_" or "-" separators, country and script suffixes, and replaced language subtags.
int languageIndex(QStringView code)
{
    const QStringView trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return -1;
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
StringTable stringTableFor(QStringView languageCode)
{
    for (const Language &l : kLanguages) {
        if (l.code == languageCode)
            return l.table();
    }
    return {};
}
} // namespace localization

AppLocalizations::AppLocalizations(QString languageCode) : m_languageCode(std::move(languageCode))
{
    const int index = languageIndex(m_languageCode);
    m_language = index < 0 ? kEnglish : index;
    m_rightToLeft = kLanguages[std::size_t(m_language)].rightToLeft;
}

QString AppLocalizations::get(QStringView key) const
{
    const auto &indexes = textIndexes();
    const TextIndex &own = indexes[std::size_t(m_language)];
    if (auto it = own.constFind(key); it != own.constEnd())
        return staticText(*it);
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

QString AppLocalizations::fill(QStringView text, Values values)
{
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
        const auto match
            = std::find_if(values.begin(), values.end(), [name](const auto &v) { return v.first == name; });
        if (match == values.end()) {
            // Not ours: keep the brace and look for the next placeholder right after it.
            out += text.sliced(from, open + 1 - from);
            from = open + 1;
            continue;
        }
        out += text.sliced(from, open - from);
        out += match->second;
        from = close + 1;
    }
    out += text.sliced(from);
    return out;
}

const AppLocalizations &AppLocalizations::current() { return currentInstance(); }

void AppLocalizations::setCurrentLanguage(QString languageCode)
{
    currentInstance() = AppLocalizations(std::move(languageCode));
}
