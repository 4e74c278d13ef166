#pragma once
// The weak-topic review after an assigned test, behind one call so that the screen does not
// depend on where the review lives.
#include <QCoroTask>
#include <QList>
#include <QtGlobal>

class QWidget;

// Opens the review of the topics behind `wrongQuestionIds` over the window of `context` and
// completes when it has closed (at once when there is nothing to show). Never throws.
QCoro::Task<void> reviewWeakTopics(QWidget *context, QList<qint64> wrongQuestionIds);
