#pragma once
// The embedded Inter and Material icon fonts.
namespace AppFonts {

// Registers the embedded font files with the font database; idempotent. Returns false when a
// file could not be registered (the look then falls back to system fonts).
bool load();

} // namespace AppFonts
