#pragma once
// The outcome of one exam attempt: a header with the score and PASSED or NOT PASSED, then each
// question with the student's answer, the model answer and the AI's feedback. While open answers
// are still being graded it says so and lists nothing; the refresh button loads again.
#include "core/widgets/page_background.h"

#include <QCoroTask>

class ExamResultData;
class AppBar;
class StateView;
class QVBoxLayout;
class QScrollArea;
class StyledLabel;

class ExamResultScreen : public PageBackground {
    Q_OBJECT
public:
    explicit ExamResultScreen(QString uuid, QWidget *parent = nullptr);

    void reload();
    bool isLoading() const;
    QString error() const;
    bool isBeingGraded() const;
    // Item cards shown now (none while grading).
    int shownItemCount() const { return m_shownItems; }
    // The texts of the header card, for tests: score, and the "n of m correct · PASSED" line.
    QString scoreText() const;
    QString verdictText() const;
    QWidget *content() const { return m_contentHost; }
    StateView *stateView() const { return m_view; }

Q_SIGNALS:
    void loaded();

private:
    QCoro::Task<void> load();
    void rebuild();

    ExamResultData *m_data;
    AppBar *m_header;
    StateView *m_view;
    QScrollArea *m_scroll;
    QWidget *m_contentHost = nullptr;
    StyledLabel *m_score = nullptr;
    StyledLabel *m_verdict = nullptr;
    int m_shownItems = 0;
};
