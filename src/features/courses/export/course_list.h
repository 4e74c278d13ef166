#pragma once
// What other features may read of the signed-in user's courses (the exam list's course selector):
// each course's id and name, whether they are loading, and a way to load them. The list itself is
// kept by the courses provider in the signed-in user's scope.
#include <QCoroTask>
#include <QList>
#include <QString>

class Notifier;

namespace course_list {

struct Entry {
    qint64 courseId = 0;
    QString courseName;
};

// Notifies when the list or its loading state changes; null when nobody is signed in.
Notifier *notifier();
// The courses in the server's order; empty when nobody is signed in or nothing is loaded yet.
QList<Entry> entries();
bool isLoading();
// Loads the courses; failures leave the list as it was. Does nothing when nobody is signed in.
QCoro::Task<void> load();

} // namespace course_list
