#pragma once
// How a course looks: its colour from the colour code, and its icon on the card and in the
// detail header (two tables: the header knows fewer icons).
#include <QColor>
#include <QString>

namespace course_visuals {

// "" gives the default (the theme's courseDefault); otherwise the first hash sign is removed, "FF"
// put in front and the text read as hexadecimal, keeping the low 32 bits as ARGB (so a six-digit
// code is opaque and an eight-digit one keeps its alpha). Text that is not hexadecimal gives the
// default.
QRgb parseColor(const QString &colorCode);

// Material icon names for a course's icon name (its icon class without "fa-").
QString cardIcon(const QString &iconName);
QString headerIcon(const QString &iconName);

// The course colour as text or an icon on `surface` under a `tint` (0..1) of the course colour:
// the same hue, darkened or lightened until it stands `ratio` off that background (a course
// colour is data, chosen for one theme or none). A colour under half opacity gives the theme's
// brand text colour.
QColor inkOn(const QColor &courseColor, const QColor &surface, qreal tint = 0.1, double ratio = 4.5);

// Difficulty badge of a topic row: 1 green, 2 amber, 3 red, other grey.
QColor difficultyColor(qint64 level);

} // namespace course_visuals
