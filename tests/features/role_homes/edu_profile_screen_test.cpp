// The educational accounts' profile page (parent, teacher, school) with a signed-in user.
#include "core/widgets/outlined_button.h"
#include "features/role_homes/screens/edu_profile_screen.h"
#include "support/signed_in_session.h"

#include <gtest/gtest.h>

namespace {

TEST(EduProfileScreen, SchoolWithoutOrganisationShowsItsFullName)
{
    SignedInSession s;
    // The account has first and last names but no organisation name to show, so displayName has to
    // join the two names into "School Office".
    ASSERT_TRUE(s.signIn(R"({"user_id":4,"role":"school","first_name":"School","last_name":"Office",)"
                         R"("username":"school","email":"o@x","organization_name":"","phone_number":"+996"})",
                         "educational"));
    EduProfileScreen screen;
    EXPECT_EQ(screen.displayName(), QStringLiteral("School Office"));
    // The list is flat, label then value, in page order, so a row added, dropped or moved fails
    // here.
    EXPECT_EQ(screen.rowTexts(), (QStringList{"Username", "school", "Email", "o@x", "Phone", "+996"}));
    EXPECT_TRUE(screen.logoutButton()->isEnabled());
}

} // namespace
