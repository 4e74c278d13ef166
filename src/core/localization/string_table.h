#pragma once
// The built-in text tables: one constant array of key/text pairs per language, each in the same key
// order, kept in plain static storage so that start-up builds nothing until a text is first asked for.
#include <QStringView>

#include <span>
#include <string_view>

namespace localization {

struct StringEntry {
    std::u16string_view key;
    std::u16string_view text;
};

using StringTable = std::span<const StringEntry>;

// A counted phrase in one language: one text per plural category, each with "{count}". A category
// the language does not use (few and many outside Russian) is left empty.
struct PluralEntry {
    std::u16string_view key;
    std::u16string_view one;
    std::u16string_view few;
    std::u16string_view many;
    std::u16string_view other;
};

using PluralTable = std::span<const PluralEntry>;

StringTable englishStrings();
StringTable russianStrings();
StringTable kyrgyzStrings();
StringTable urduStrings();
StringTable persianStrings();

// The counted phrases, in the same key order in every language.
PluralTable englishPlurals();
PluralTable russianPlurals();
PluralTable kyrgyzPlurals();
PluralTable urduPlurals();
PluralTable persianPlurals();

// The table of a canonical language code ("en", "ru", "ky", "ur", "fa"); empty for any other code.
StringTable stringTableFor(QStringView languageCode);
PluralTable pluralTableFor(QStringView languageCode);

inline QStringView toView(std::u16string_view s) { return QStringView(s.data(), qsizetype(s.size())); }

} // namespace localization
