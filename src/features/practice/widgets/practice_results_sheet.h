#pragma once
// The sheet at the end of a practice test: the score with its wording, and what to do next.
#include <QCoroTask>

class QWidget;

enum class PracticeResultsChoice { dismissed, tryAgain, close, reviewWeakTopics };

// Opens the sheet over the window of `anyWidgetInWindow` and resolves, once it has closed, with the
// student's choice. "Review weak topics" is offered only when `canReview`.
QCoro::Task<PracticeResultsChoice> showPracticeResults(QWidget *anyWidgetInWindow, int correct, int total, int score,
                                                       bool canReview);
