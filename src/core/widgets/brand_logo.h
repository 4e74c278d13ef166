#pragma once
// The Velmora logo: the school mark in a rounded square beside the word "Velmora", drawn at any
// height so it stays sharp on every screen.
#include <QPixmap>

namespace brand {
// `onDark` draws the word in white for dark surfaces.
QPixmap logo(int height, bool onDark, qreal devicePixelRatio = 1.0);
} // namespace brand
