#pragma once
// What other features may read of the languages the platform offers (the settings' language
// chips): each language's code and English name, and a way to load the list. The list is the
// platform's, kept for the whole run, so it is there before anyone signs in.
#include <QCoroTask>
#include <QList>
#include <QString>

class Notifier;

namespace language_list {

struct Entry {
    QString shortCode;
    QString englishName;
};

// Notifies when the list changes.
Notifier *notifier();
// The languages in the server's order; empty until loaded.
QList<Entry> entries();
// Loads the list; failures leave it as it was.
QCoro::Task<void> load();

} // namespace language_list
