#pragma once
// How a course looks: its colour from the colour code, and its icon on the card and in the
// detail header (two tables: the header knows fewer icons).
#include <QColor>
#include <QString>

namespace course_visuals {

inline constexpr QRgb kDefaultColor = 0xFF0F4376;

// "" gives the default; otherwise the first "#" is removed, "FF" put in front and the text read as
// hexadecimal, keeping the low 32 bits as ARGB ("#0f4376" gives 0xFF0F4376, "#800f4376" gives
// 0x800F4376). Text that is not hexadecimal gives the default.
QRgb parseColor(const QString &colorCode);

// Material icon names for a course's icon name (its icon class without "fa-").
QString cardIcon(const QString &iconName);
QString headerIcon(const QString &iconName);

// Difficulty badge of a topic row: 1 green, 2 amber, 3 red, other grey.
QColor difficultyColor(qint64 level);

} // namespace course_visuals
