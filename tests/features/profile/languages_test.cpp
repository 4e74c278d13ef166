// What the profile reads from the server's language list.
#include "features/profile/providers/profile_provider.h"
#include "support/account_helpers.h"

#include <gtest/gtest.h>

namespace {

// Checks that parseLanguages accepts the list under data or bare, and throws JsonError for wrong
// types.
TEST(Languages, ReadFromDataOrTheBareListAndRejectWrongTypes)
{
    const QList<Language> fromData
        = parseLanguages(json(R"({"data":[{"short_code":"ru","english_name":"Russian","original_name":"Русский"}]})"));
    ASSERT_EQ(fromData.size(), 1);
    EXPECT_EQ(fromData[0].label(), QStringLiteral("Russian (Русский)"));
    // Missing names are read as empty text, not refused.
    const QList<Language> bare = parseLanguages(json(R"([{"short_code":"en"}])"));
    ASSERT_EQ(bare.size(), 1);
    EXPECT_EQ(bare[0].label(), QStringLiteral(" ()")); // empty parts are not checked
    // In turn: a numeric code, an object for the list, a number as entry, bare text.
    for (const char *bad : {R"({"data":[{"short_code":5}]})", R"({"data":{"a":1}})", R"([1])", R"("en")"})
        EXPECT_THROW(parseLanguages(json(bad)), vjson::JsonError) << bad;
}

} // namespace
