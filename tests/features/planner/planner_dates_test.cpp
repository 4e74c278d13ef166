// The planner's month heading and day headings speak the interface language, whatever the system
// locale says.
#include "core/localization/app_localizations.h"
#include "features/planner/providers/plan_data.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace plan_data;

TEST(PlanDates, MonthAndDayNamesFollowTheInterfaceLanguage)
{
    const QLocale savedDefault;
    QLocale::setDefault(QLocale(QLocale::German)); // the system's language must not show through
    const struct {
        const char *code;
        const char *month;
        const char *day;
    } rows[] = {
        {"en", "March 2025", "Wednesday, Mar 5"},
        {"ru", "Март 2025", "среда, 5 марта"},
        {"ky", "Март 2025", "шаршемби, 5 март"},
        {"fa", "مارس 2025", "چهارشنبه"},
        {"ur", "مارچ 2025", "بدھ"},
    };
    for (const auto &r : rows) {
        AppLocalizations::setCurrentLanguage(QString::fromLatin1(r.code));
        EXPECT_EQ(monthTitle({2025, 3, 1}), QString::fromUtf8(r.month)) << r.code;
        EXPECT_TRUE(formatDay(QStringLiteral("2025-03-05")).startsWith(QString::fromUtf8(r.day)))
            << r.code << " " << qPrintable(formatDay(QStringLiteral("2025-03-05")));
    }
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
    QLocale::setDefault(savedDefault);
}
