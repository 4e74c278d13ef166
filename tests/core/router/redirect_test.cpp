/*
 * Checks redirectFor, which takes a path and a session and gives either the route to go to or
 * nothing when the visitor may stay. Sessions are built by hand from a signed-in flag and a role,
 * so no router or login takes part. One table holds the rules as rows, and a single loop asks for
 * each row's answer and compares it.
 */
#include "core/router/redirect.h"

#include <gtest/gtest.h>

namespace {

// An empty session view stands for a visitor who is not signed in.
SessionView signedOut() { return {}; }
SessionView as(const char *role, const char *) { return {true, roleFromText(QString::fromLatin1(role))}; }

} // namespace

TEST(Redirect, FollowsTheAccessRulesOfEachRole)
{
    const SessionView student = as("student", "/dashboard");
    // An empty role is treated like a student and sent from "/teacher" to "/dashboard", unlike
    // "admin", which may stay on "/parent".
    const SessionView noRole = as("", "/dashboard");
    const SessionView parent = as("parent", "/parent");
    const SessionView teacher = as("teacher", "/teacher");
    const SessionView school = as("school", "/school");
    const SessionView admin = as("admin", "/dashboard");
    // Open pages match as whole paths, so "/login/extra" still asks a signed-out visitor to sign
    // in. Role areas match by plain prefix, so a student is turned away from "/teacherlounge" but
    // stays on the unknown "/nowhere". A single conversation such as "/messages/12" is open to
    // teachers and parents too, while the bare "/messages" list sends a teacher home.
    const struct {
        const char *who;
        SessionView session;
        const char *path;
        const char *to; // nullptr: stay
    } rows[] = {
        {"signed out", signedOut(), "/dashboard", "/login"},
        {"signed out", signedOut(), "/register", nullptr},
        {"signed out", signedOut(), "/login", nullptr},
        {"signed out", signedOut(), "/splash", nullptr},
        {"signed out", signedOut(), "/teacher", "/login"},
        {"signed out", signedOut(), "/messages/3", "/login"},
        {"signed out", signedOut(), "/nowhere", "/login"},
        {"signed out", signedOut(), "/login/extra", "/login"},

        {"student", student, "/school/reports", "/dashboard"},
        {"student", student, "/login", "/dashboard"},
        {"student", student, "/register", "/dashboard"},
        {"student", student, "/parent", "/dashboard"},
        {"student", student, "/teacherlounge", "/dashboard"},
        {"student", student, "/splash", nullptr},
        {"student", student, "/topic/5", nullptr},
        {"student", student, "/messages", nullptr},
        {"student", student, "/messages/3", nullptr},
        {"student", student, "/more/exams", nullptr},
        {"student", student, "/nowhere", nullptr},
        {"no role", noRole, "/teacher", "/dashboard"},
        {"no role", noRole, "/courses", nullptr},

        {"teacher", teacher, "/messages/12", nullptr},
        {"teacher", teacher, "/messages", "/teacher"},
        {"teacher", teacher, "/topic/5", "/teacher"},
        {"teacher", teacher, "/login", "/teacher"},
        {"teacher", teacher, "/teacher/reports", nullptr},
        {"teacher", teacher, "/parent", "/teacher"},
        {"teacher", teacher, "/dashboard", "/teacher"},
        {"teacher", teacher, "/splash", nullptr},

        {"parent", parent, "/parent/messages", nullptr},
        {"parent", parent, "/school", "/parent"},
        {"parent", parent, "/global-test", "/parent"},
        {"parent", parent, "/register", "/parent"},
        {"parent", parent, "/messages/7", nullptr},

        {"school", school, "/school/settings", nullptr},
        {"school", school, "/more/settings", "/school"},
        {"school", school, "/virtual-board/4", "/school"},

        // A role the client does not know is held to no area at all.
        {"admin", admin, "/parent", nullptr},
        {"admin", admin, "/login", "/dashboard"},
    };
    for (const auto &r : rows) {
        const std::optional<QString> to = redirectFor(QString::fromLatin1(r.path), r.session);
        // The two cases are compared apart because a null text would become an empty QString, and
        // an optional holding that is not equal to nullopt.
        if (r.to)
            EXPECT_EQ(to, QString::fromLatin1(r.to)) << r.who << " " << r.path;
        else
            EXPECT_EQ(to, std::nullopt) << r.who << " " << r.path << " went to " << qPrintable(to.value_or(QString()));
    }
}
