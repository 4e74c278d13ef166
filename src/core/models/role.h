#pragma once
// The four kinds of account. The server names them by text ("student", "parent", "teacher",
// "school"); that text is what is stored and sent, and this enum is what the code compares.
#include <QString>
#include <QStringView>

#include <array>

// `unknown`: a role this client does not know. It has no area of its own, its home is the student's,
// and the access rules hold it to no area at all.
enum class Role { student, parent, teacher, school, unknown };

// The roles with an area of their own under "/<role>".
inline constexpr std::array kEducatorRoles{Role::parent, Role::teacher, Role::school};

// The server's text of a role.
constexpr QStringView roleText(Role role)
{
    switch (role) {
    case Role::parent:
        return u"parent";
    case Role::teacher:
        return u"teacher";
    case Role::school:
        return u"school";
    case Role::unknown:
        return u"";
    case Role::student:
        break;
    }
    return u"student";
}

// Any text the server may send; no role at all counts as a student.
inline Role roleFromText(QStringView text)
{
    if (text.isEmpty() || text == roleText(Role::student))
        return Role::student;
    for (Role r : kEducatorRoles)
        if (text == roleText(r))
            return r;
    return Role::unknown;
}
