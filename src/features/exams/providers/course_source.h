#pragma once
// Where the exam list takes its courses from. The selector needs only each course's id and name
// and a way to load them when there are none yet; the application's shared course state can stand
// behind this interface as well as the small loader below.
#include "core/json/json.h"
#include "core/state/notifier.h"

#include <QList>
#include <QString>
#include <QCoroTask>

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

// Reads the course list straight from the server in the user's language.
class DirectCourseLoader : public CourseSource {
    Q_OBJECT
public:
    using CourseSource::CourseSource;
    QList<CourseChoice> courseChoices() const override { return m_courses; }
    bool isLoading() const override { return m_loading; }
    QString error() const { return m_error; }
    QCoro::Task<void> loadCourses() override;

    // The courses of a course-list answer: a list, or a map with the list under "data", else
    // "courses". Elements without an integer id are skipped.
    static QList<CourseChoice> parse(const vjson::Value &response);

private:
    QList<CourseChoice> m_courses;
    QString m_error;
    bool m_loading = false;
};
