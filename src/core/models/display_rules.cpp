/*
 * Turns raw percentages, review reasons and dates into bounded numbers and translated text, asking
 * for the current localization on each call so that a changed language applies from the next one.
 */
#include "core/models/display_rules.h"

#include "core/localization/app_localizations.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace display_rules {

double safePercentage(double p)
{
    // Must come before the clamp, which would let NaN through. For finite input, 57.5 gives 0.575
    // and 130 gives 1.
    if (!std::isfinite(p))
        return 0;
    return std::clamp(p / 100.0, 0.0, 1.0);
}

qint64 safeRound(double p)
{
    if (!std::isfinite(p))
        return 0;
    const double r = std::round(p);
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    if (r >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    // The lower bound itself fits in 64 bits, hence the strict comparison; converting a double
    // outside the range is undefined behaviour.
    if (r < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

QString reviewReasonText(const QString &reason)
{
    const AppLocalizations &t = AppLocalizations::current();
    if (reason == QLatin1String("stale_completed"))
        return t.get(u"needs_refresher");
    if (reason == QLatin1String("low_completion"))
        return t.get(u"needs_completion");
    if (reason == QLatin1String("assigned_task"))
        return t.get(u"assignment_due");
    return t.get(u"needs_review");
}

QString formatDate(const QDateTime &date, const QDateTime &now)
{
    // Counts spans of 24 hours, not calendar days: 23 hours ago is still today, even across
    // midnight, and 47 hours ago is yesterday. A date less than a day ahead also gives 0.
    const qint64 days = date.msecsTo(now) / (24ll * 3600 * 1000); // fraction dropped
    const AppLocalizations &t = AppLocalizations::current();
    if (days == 0)
        return t.get(u"today");
    if (days == 1)
        return t.get(u"yesterday");
    if (days >= 2 && days <= 6)
        return t.plural(u"days_ago_count", days);
    return t.locale().toString(date.toLocalTime().date(), QStringLiteral("MMM d"));
}

} // namespace display_rules
