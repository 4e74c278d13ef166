#pragma once
// The embedded fonts: Inter and the Material icon fonts for every language, plus a face made for
// the script of each right-to-left language (Noto Nastaliq Urdu for Urdu, Vazirmatn for Persian).
// Registering a font costs a few milliseconds (the font database scans every glyph), so start-up
// registers only what the first frame draws and the rest right after it; an icon style is
// registered the first time it is drawn, and a script face only when its language is chosen.
#include <QStringList>
#include <QStringView>

namespace AppFonts {

enum class Face {
    InterRegular,
    InterMedium,
    InterSemiBold,
    InterBold,
    IconsFilled,
    IconsOutlined,
    IconsRound,
    NastaliqRegular,
    NastaliqMedium,
    NastaliqSemiBold,
    NastaliqBold,
    VazirmatnRegular,
    VazirmatnMedium,
    VazirmatnSemiBold,
    VazirmatnBold,
};

inline constexpr const char *interFamily = "Inter";
inline constexpr const char *nastaliqFamily = "Noto Nastaliq Urdu";
// The Latin-free UI cut: its line height suits controls, and Latin falls to Inter.
inline constexpr const char *vazirmatnFamily = "Vazirmatn UI NL";

// Registers one face; idempotent. False when the file could not be registered.
bool ensure(Face face);
// Inter Regular and Bold: what the splash screen draws.
bool loadFirstFrame();
// Inter in every weight and the icon fonts; idempotent. False when any file could not be
// registered (system fonts then stand in). Script faces are left to ensureLanguage().
bool load();

// The families text is set in for a language code: the script's own face first (its metrics give
// the line height, which matters for the tall Nastaliq), then Inter for Latin letters and digits.
// Every other language gets Inter alone.
QStringList familiesFor(QStringView languageCode);
// Registers the script faces `languageCode` needs (regular and bold at once, the middle weights
// too); idempotent; true when there are none to register.
bool ensureLanguage(QStringView languageCode);

// How far, in ems, a face's ink reaches past the box its metrics give: sideways past the start
// and end of a line, and below the descent. Nastaliq's raised initial strokes and long tails reach
// about a third of an em sideways and a fifth below, where a widget's own edge would clip them;
// other faces stay within their box.
struct InkOverhang {
    qreal sideways = 0;
    qreal below = 0;
};
InkOverhang inkOverhang(QStringView family);

// Whether `text` holds a letter of a script whose letters join (Arabic, Syriac, N'Ko, Mongolian…).
// Letter spacing pulls such letters apart and breaks their shapes, so it is applied only to text
// without them.
bool hasJoiningScript(QStringView text);

} // namespace AppFonts
