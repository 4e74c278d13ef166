#pragma once
// Who may see which location. A pure function of the path and the session, evaluated by the router
// on every navigation and every time the session changes.
#include "core/models/role.h"

#include <QString>
#include <QStringView>

#include <optional>

// The part of the session the redirect reads.
struct SessionView {
    bool signedIn = false; // authenticated with a user record
    Role role = Role::student; // the user's role
};

// Where to go instead of path, or none to stay. A signed-out user sees only sign-in and
// registration; a student reaches everything except the three other roles' areas; a parent, teacher
// or school account reaches only its own area and single conversations ("/messages/<id>").
// The splash page is always allowed: it decides by itself where to go.
std::optional<QString> redirectFor(QStringView path, const SessionView &session);
