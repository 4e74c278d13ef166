#pragma once
// The student's exams: pick a course to see its exams and start one, and see every attempt of
// one's own, each leading back into the running exam or to its results.
#include "core/widgets/page_background.h"
#include "features/exams/providers/exams_provider.h"

#include <QCoroTask>
#include <QPointer>

class CourseSource;
class ExamListData;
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
    // Asks, then starts the exam and opens it. A start (from here or an exam card) is ignored while
    // another is being asked or is on its way: one press makes one attempt.
    void startExam(const exam_data::ExamEntry &exam);

    bool isLoading() const;
    bool isLoadingExams() const;
    std::optional<qint64> selectedCourseId() const;
    const QList<exam_data::ExamEntry> &exams() const;
    const QList<exam_data::Attempt> &attempts() const;
    QString error() const;
    DropDown *courseSelector() const { return m_selector; }
    ResponsiveTileGrid *examGrid() const { return m_examGrid; }
    ResponsiveTileGrid *attemptGrid() const { return m_attemptGrid; }

Q_SIGNALS:
    void attemptsLoaded();
    void examsLoaded();

private:
    QCoro::Task<void> loadAttempts();
    QCoro::Task<void> loadExams(qint64 courseId);
    QCoro::Task<void> start(exam_data::ExamEntry exam);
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

    ExamListData *m_data;
    QList<qint64> m_selectorIds;
    bool m_starting = false;
};
