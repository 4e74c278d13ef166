// The line over the first message of each day in a conversation, in the interface language.
#include "core/localization/app_localizations.h"
#include "features/messages/widgets/message_bubble_delegate.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

TEST(DaySeparator, TodayYesterdayThenTheDateWithTheYearOnlyWhenItDiffers)
{
    // The current day is passed in rather than read from the clock, so the rows hold whenever the
    // test runs: 10 March less one day is Yesterday, and 31 December 2025 shows its year although
    // it is only ten weeks back.
    const QDate today(2026, 3, 10);
    const struct {
        const char *language;
        QDate day;
        const char *expected;
    } rows[] = {
        {"en", today, "Today"},
        {"en", today.addDays(-1), "Yesterday"},
        {"en", QDate(2026, 3, 2), "2 March"},
        {"en", QDate(2025, 12, 31), "31 December 2025"},
        {"ru", today, "Сегодня"},
        {"ru", today.addDays(-1), "Вчера"},
        {"ru", QDate(2026, 3, 2), "2 марта"},
    };
    for (const auto &r : rows) {
        AppLocalizations::setCurrentLanguage(QString::fromLatin1(r.language));
        EXPECT_EQ(MessageBubbleDelegate::dayLabel(r.day, today), QString::fromUtf8(r.expected))
            << r.language << ' ' << r.day.toString(Qt::ISODate).toStdString();
    }
    // The language is shared by the whole process and the last row leaves it Russian.
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
}

} // namespace
