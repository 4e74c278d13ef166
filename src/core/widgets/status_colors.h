#pragma once
// The status colours of cards and tiles (difficulty, progress, score), as plain functions so that
// they are tested as tables. Shared by the home's cards, the course cards and the topic catalogue.
#include <QColor>

namespace status_colors {

// The theme's named colours these tables choose from.
QColor green();
QColor amber();
QColor red();
QColor orange();
QColor grey();
QColor blue();
QColor brand(); // the brand blue as an icon on a tile
QColor purple();
QColor gold();

// Difficulty 1 green, 2 amber, 3 red, anything else grey.
QColor difficultyColor(qint64 level);
// Progress bar: green from 80, amber from 50, orange below.
QColor progressColor(double p);
// Test score: green from 80, amber from 60, red below.
QColor scoreColor(double score);

} // namespace status_colors
