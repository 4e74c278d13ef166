#pragma once
// Reading the planner's month and the assigned test's data as the server sends them, each record
// read once into a typed value with the defaults the screens show, and the display rules of the plan
// cards. No widgets here.
#include "core/json/json.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <optional>

#include <QString>

#include <vector>

namespace plan_data {

// "from" and "to" of a month: its first and last day as yyyy-MM-dd (2024-02 -> 2024-02-29).
QPair<QString, QString> monthRange(QDate anyDayOfMonth);
// The first day of the month `delta` months from the one of `month`.
QDate shiftMonth(QDate month, int delta);
// "March 2025".
QString monthTitle(QDate month);
// "Mar 2025", for narrow windows.
QString shortMonthTitle(QDate month);

// The day of an item: the text form of plan_date up to the first "T" ("" when absent).
QString dayKey(const vjson::Object &item);
// "Wednesday, Mar 5"; the key itself when it is not a date.
QString formatDay(const QString &dayKey);

// How a plan item's score reads: the card colours it from the theme.
enum class ScoreTone { low, good };

struct PlanCardInfo {
    bool isTest = false; // "test" or "both"
    bool isLearning = false; // "learn" or "both"
    bool testDone = false; // test_status "completed"
    QString title; // empty: the caller's localized default
    QString teacher; // first and last name, trimmed
    QString note;
    qint64 score = 0; // rounded score_percent
    ScoreTone scoreTone = ScoreTone::low; // low below 60 (orange), good otherwise (green)
    std::optional<qint64> planItemId;
};
PlanCardInfo planCard(const vjson::Object &item);

struct NodeChipInfo {
    std::optional<qint64> nodeId;
    QString title; // empty: "Topic"
    bool learned = false;
};
// Assigned topics that are not objects are left out.
std::vector<NodeChipInfo> nodeChips(const vjson::Object &item);

// One item of the month, read once.
struct PlanItem {
    QString day; // dayKey
    PlanCardInfo card;
    std::vector<NodeChipInfo> nodes;

    static PlanItem fromJson(const vjson::Object &item);
};
// The calendar's items; an element that is not an object fails the whole list with its position.
QList<PlanItem> readPlanItems(const vjson::Array &items);

struct DayGroup {
    QString day;
    std::vector<const PlanItem *> items; // server order; point into the list given
};
// The items grouped by day, days in ascending order.
std::vector<DayGroup> groupByDay(const QList<PlanItem> &items);

// Positive topic ids of a test start answer's node_ids, in order: each element's text form read as
// an integer (3, "4" count; "x", 0 and -2 do not).
QList<qint64> topicIds(const vjson::Object &startAnswer);

// One gathered question of an assigned test, as the screen asks it and its check sends it back.
struct TestQuestion {
    struct Option {
        QString text; // answer_text as shown
        vjson::Value answerId; // as received (null when absent): the check sends it back
        vjson::Value answerText; // likewise
    };
    std::optional<qint64> questionId;
    QString text;
    vjson::Value sessionId; // the pool's test_session_id, null when it had none
    QList<Option> options;
};
// One element of a pool's question list (see plan_answers::poolQuestions); anything but an object
// reads as a question without text or options.
TestQuestion testQuestion(const vjson::Value &question);

} // namespace plan_data
