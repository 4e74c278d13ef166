#pragma once
// Under CI a skipped test is a test that did not run, so it fails there unless tests/skip_allowlist.txt
// names it. Every test program's main installs the rule; outside CI a skip stays a skip.
#include <QString>
#include <QStringList>

namespace skip_policy {

// Whether the environment variable CI asks for the rule: set, and neither empty, "0" nor "false".
bool ciIsSet();

// The allow-list: one full test name per line ("Suite.Test", "Prefix/Suite.Test/0"; `*` matches any
// run of characters), then `#` and why the test may skip. A line with a name but no reason, or with
// more than one name, is a problem: the list explains every entry or it allows nothing.
struct AllowList {
    QStringList patterns;
    QStringList problems;
    bool allows(const QString &fullName) const;
};
AllowList parseAllowList(const QString &text);

// The list at $VELMORA_SKIP_ALLOWLIST, or the checkout's tests/skip_allowlist.txt; a file that
// cannot be read is a problem too.
AllowList loadAllowList();

// Adds the listener that fails an unlisted skip to GoogleTest's listeners when ciIsSet().
void installWhenInCi();

} // namespace skip_policy
