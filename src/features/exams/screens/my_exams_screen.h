#pragma once
// The student's exams: pick a course to see its exams and start one, and see every attempt of
// one's own, each leading back into the running exam or to its results.
#include "core/json/json.h"
#include "core/state/load_state.h"
#include "core/widgets/page_background.h"

#include <QCoroTask>
#include <QPointer>

class CourseSource;
class DropDown;
class AppBar;
class PullToRefreshArea;
class QStackedLayout;
class QVBoxLayout;
class ResponsiveTileGrid;
class StyledLabel;
class CircularProgress;

class MyExamsScreen : public PageBackground {
    Q_OBJECT
public:
    // `courses` is not owned; null: the application's shared course state.
    explicit MyExamsScreen(CourseSource *courses = nullptr, QWidget *parent = nullptr);
    ~MyExamsScreen() override;

    // The attempt list (open, pull-to-refresh, return from an exam or a result).
    void reload();
    // What choosing a course in the selector does.
    void selectCourse(qint64 courseId);
    // Asks, then starts the exam and opens it.
    void startExam(const vjson::Object &exam);

    bool isLoading() const { return m_isLoading; }
    bool isLoadingExams() const { return m_isLoadingExams; }
    std::optional<qint64> selectedCourseId() const { return m_selectedCourseId; }
    const vjson::Array &exams() const { return m_exams; }
    const vjson::Array &attempts() const { return m_attempts; }
    QString error() const { return m_error; }
    DropDown *courseSelector() const { return m_selector; }
    ResponsiveTileGrid *examGrid() const { return m_examGrid; }
    ResponsiveTileGrid *attemptGrid() const { return m_attemptGrid; }

Q_SIGNALS:
    void attemptsLoaded();
    void examsLoaded();

private:
    QCoro::Task<void> loadAttempts();
    QCoro::Task<void> loadExams(qint64 courseId);
    QCoro::Task<void> start(vjson::Object exam);
    QCoro::Task<void> open(QString location);
    void syncCourses();
    void rebuildExams();
    void rebuildAttempts();
    void retranslate();
    void showState();

    CourseSource *m_courses;
    AppBar *m_header;
    QStackedLayout *m_stack;
    PullToRefreshArea *m_scroll;
    StyledLabel *m_availableTitle;
    DropDown *m_selector;
    CircularProgress *m_examProgress;
    StyledLabel *m_noExams;
    ResponsiveTileGrid *m_examGrid;
    StyledLabel *m_attemptsTitle;
    StyledLabel *m_attemptsError;
    StyledLabel *m_noAttempts;
    ResponsiveTileGrid *m_attemptGrid;

    vjson::Array m_attempts;
    vjson::Array m_exams;
    std::optional<qint64> m_selectedCourseId;
    QList<qint64> m_selectorIds;
    bool m_isLoading = true;
    bool m_isLoadingExams = false;
    QString m_error;
    LatestGuard m_attemptsGuard;
    LatestGuard m_examsGuard;
};
