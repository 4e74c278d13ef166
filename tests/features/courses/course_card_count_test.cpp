// The course card's topic count agrees with its number in every language ("10 тем", not "10 Темы").
#include "core/localization/app_localizations.h"
#include "features/courses/widgets/course_card.h"

#include <gtest/gtest.h>

// Builds a card for each pair of language and count and compares its topic text. The Russian rows
// cover its three forms: 1 and 21 share one, 3 and 10 take the others. The language is global and
// is set before the card is built.
TEST(CourseCardCount, TopicCountTakesThePluralFormOfItsNumber)
{
    const struct {
        const char *code;
        qint64 count;
        const char *expected;
    } rows[] = {
        {"en", 1, "1 Topic"},  {"en", 10, "10 Topics"},  {"ru", 1, "1 тема"},
        {"ru", 3, "3 темы"},   {"ru", 10, "10 тем"},     {"ru", 21, "21 тема"},
        {"ky", 10, "10 тема"}, {"ur", 10, "10 موضوعات"}, {"fa", 10, "10 موضوع"},
    };
    for (const auto &r : rows) {
        AppLocalizations::setCurrentLanguage(QString::fromLatin1(r.code));
        Course course;
        course.courseName = QStringLiteral("Algebra");
        course.nodeCount = r.count;
        const CourseCard card(course);
        EXPECT_EQ(card.topicsText(), QString::fromUtf8(r.expected)) << r.code << " " << r.count;
    }
    // English is put back because the language would otherwise stay Persian for later tests in the
    // same process.
    AppLocalizations::setCurrentLanguage(QStringLiteral("en"));
}
