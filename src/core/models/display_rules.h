#pragma once
// The number and date rules of cards and tiles, as plain functions so that they are tested as
// tables. Widget-free: shared by the home's cards and the topic tiles.
#include <QDateTime>
#include <QString>

namespace display_rules {

// 0 for NaN and infinities, else p / 100 clamped to 0..1.
double safePercentage(double p);
// 0 for NaN and infinities, else p rounded half away from zero (clamped to the 64-bit range).
qint64 safeRound(double p);
// The text of a review reason in the current language ("needs_review" for anything unknown).
QString reviewReasonText(const QString &reason);
// Today / Yesterday / "n days ago" / "MMM d" by whole days from `date` to `now`. A date a day or
// more ahead of `now` (a server clock ahead of ours) shows as its month and day.
QString formatDate(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());

} // namespace display_rules
