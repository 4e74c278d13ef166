#pragma once
// The embedded Inter and Material icon fonts. Registering a font costs a few milliseconds (the
// font database scans every glyph), so start-up registers only what the first frame draws and the
// rest right after it; an icon style is also registered the first time it is drawn.
namespace AppFonts {

enum class Face { InterRegular, InterMedium, InterSemiBold, InterBold, IconsFilled, IconsOutlined, IconsRound };

// Registers one face; idempotent. False when the file could not be registered.
bool ensure(Face face);
// Inter Regular and Bold: what the splash screen draws.
bool loadFirstFrame();
// Every face; idempotent. False when any file could not be registered (system fonts then stand in).
bool load();

} // namespace AppFonts
