#pragma once
// The display rules of the home's cards, as plain functions so that they are tested as tables.
#include <QColor>
#include <QDateTime>
#include <QString>

namespace dashboard_rules {

// Status colours of the cards.
inline constexpr QRgb kGreen = 0xFF10B981;
inline constexpr QRgb kAmber = 0xFFF59E0B;
inline constexpr QRgb kRed = 0xFFEF4444;
inline constexpr QRgb kOrange = 0xFFF66838;
inline constexpr QRgb kGrey = 0xFF64748B;
inline constexpr QRgb kBlue = 0xFF3B82F6;
inline constexpr QRgb kBrand = 0xFF0F4376;
inline constexpr QRgb kPurple = 0xFF8B5CF6;
inline constexpr QRgb kGold = 0xFFFBBF24;

// 0 for NaN and infinities, else p / 100 clamped to 0..1.
double safePercentage(double p);
// 0 for NaN and infinities, else p rounded half away from zero (clamped to the 64-bit range).
qint64 safeRound(double p);
// Difficulty 1 green, 2 amber, 3 red, anything else grey.
QColor difficultyColor(qint64 level);
// Progress bar: green from 80, amber from 50, orange below.
QColor progressColor(double p);
// Test score: green from 80, amber from 60, red below.
QColor scoreColor(double score);
// The text of a review reason in the current language ("needs_review" for anything unknown).
QString reviewReasonText(const QString &reason);
// Today / Yesterday / "n days ago" / "MMM d" by whole days from `date` to `now`. A date a day or
// more ahead of `now` (a server clock ahead of ours) shows as its month and day.
QString formatDate(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());

} // namespace dashboard_rules
