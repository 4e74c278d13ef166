#pragma once
// One of the student's exam attempts: a status icon, the exam's title, the course and state, and a
// chevron. Activating it opens the running exam or the attempt's results.
#include "core/widgets/card.h"
#include "features/exams/providers/exam_data.h"

class QAbstractButton;

class AttemptCard : public Card {
    Q_OBJECT
public:
    explicit AttemptCard(exam_data::AttemptCardInfo info, QWidget *parent = nullptr);
    const exam_data::AttemptCardInfo &info() const { return m_info; }

Q_SIGNALS:
    // Only for an attempt with an id.
    void openRequested(const QString &location);

private:
    exam_data::AttemptCardInfo m_info;
};

// An exam of the selected course: title, summary line and "Start exam".
class ExamCard : public Card {
    Q_OBJECT
public:
    explicit ExamCard(const exam_data::ExamEntry &exam, QWidget *parent = nullptr);
    QAbstractButton *startButton() const { return m_start; }
    QString summary() const { return m_summary; }

Q_SIGNALS:
    void startRequested();

private:
    QAbstractButton *m_start;
    QString m_summary;
};

// "{q} questions · {m} min · pass {p}% · attempts: {a}".
QString examSummary(const exam_data::ExamEntry &exam);
