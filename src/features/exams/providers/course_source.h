#pragma once
// Where the exam list takes its courses from. The selector needs only each course's id and name
// and a way to load them when there are none yet; tests stand in their own list.
#include "core/state/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

struct CourseChoice {
    qint64 courseId = 0;
    QString courseName;
};

class CourseSource : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;
    virtual QList<CourseChoice> courseChoices() const = 0;
    virtual bool isLoading() const = 0;
    // Loads the courses; notifies when they change. Failures leave the list as it was.
    virtual QCoro::Task<void> loadCourses() = 0;
};

// The signed-in user's courses, as the courses feature exports them (an empty list when there is
// none). `courses` is the list's notifier (course_list::notifier()).
class SharedCourseSource : public CourseSource {
    Q_OBJECT
public:
    explicit SharedCourseSource(Notifier *courses, QObject *parent = nullptr);
    QList<CourseChoice> courseChoices() const override;
    bool isLoading() const override;
    QCoro::Task<void> loadCourses() override;

private:
    QPointer<Notifier> m_courses;
};
