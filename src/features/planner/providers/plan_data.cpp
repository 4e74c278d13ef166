/*
 * Turns the planner's JSON into typed values and works out the dates and headings shown around
 * them. Calendar items go through readPlanItems, which builds each PlanItem from its day key, card
 * and topic chips; groupByDay then arranges pointers to those items by day. The assigned test uses
 * topicIds for the start answer and testQuestion for each pool element. Nothing here keeps state
 * between calls, but month and day names follow the current AppLocalizations language.
 */
#include "features/planner/providers/plan_data.h"

#include "core/json/json_fields.h"
#include "core/localization/app_localizations.h"

#include <QLocale>

#include <algorithm>
#include <map>

namespace plan_data {

using json_fields::text;

QPair<QString, QString> monthRange(QDate anyDayOfMonth)
{
    // The last day is found by stepping to the next month's first day and back one, which handles
    // month lengths and the year's end: 2024-12-01 goes to 2025-01-01, then 2024-12-31.
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    return {first.toString(QStringLiteral("yyyy-MM-dd")), last.toString(QStringLiteral("yyyy-MM-dd"))};
}

// Moving to the 1st before adding months keeps the day from being clamped: January 31 plus one
// month becomes February 1.
QDate shiftMonth(QDate month, int delta) { return QDate(month.year(), month.month(), 1).addMonths(delta); }

// Month and day names in the interface language, never the system's.
namespace {
// A calendar heading names the month on its own (Russian "март", not the "марта" of "5 марта"),
// capitalised as a heading.
QString monthHeading(QDate month, QLocale::FormatType format)
{
    const QLocale locale = AppLocalizations::current().locale();
    QString name = locale.standaloneMonthName(month.month(), format);
    // An invalid date has month 0 and so an empty name; indexing its first letter would be out of
    // range.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name + u' ' + QString::number(month.year());
}
} // namespace

QString monthTitle(QDate month) { return monthHeading(month, QLocale::LongFormat); }

QString shortMonthTitle(QDate month) { return monthHeading(month, QLocale::ShortFormat); }

QString dayKey(const vjson::Object &item)
{
    const QString date = text(item, "plan_date");
    // "2025-03-05T00:00:00" gives "2025-03-05"; no time zone conversion takes place, so the day
    // stays as the server wrote it.
    const qsizetype t = date.indexOf(u'T');
    return t < 0 ? date : date.left(t);
}

QString formatDay(const QString &day)
{
    // Text that is no real date, such as "2025-02-30" or the empty key of an item without a date,
    // comes back unchanged.
    const QDate d = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return day;
    // English keeps its "Wednesday, Mar 5"; the other languages put the day before the month.
    const AppLocalizations &texts = AppLocalizations::current();
    const bool english = texts.locale().language() == QLocale::English;
    return texts.locale().toString(d, english ? QStringLiteral("dddd, MMM d") : QStringLiteral("dddd, d MMMM"));
}

std::vector<DayGroup> groupByDay(const QList<PlanItem> &items)
{
    // The map sorts its keys as text, which for yyyy-MM-dd is also date order; an empty key comes
    // first. The groups hold pointers into `items`, so that list must outlive them and must not be
    // changed meanwhile.
    std::map<QString, std::vector<const PlanItem *>> byDay;
    for (const PlanItem &item : items)
        byDay[item.day].push_back(&item);
    std::vector<DayGroup> out;
    out.reserve(byDay.size());
    for (auto &[day, list] : byDay)
        out.push_back({day, std::move(list)});
    return out;
}

PlanItem PlanItem::fromJson(const vjson::Object &item) { return {dayKey(item), planCard(item), nodeChips(item)}; }

QList<PlanItem> readPlanItems(const vjson::Array &items)
{
    QList<PlanItem> out;
    out.reserve(qsizetype(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The position in the message counts from 1, so a bad element at index 1 is reported as
        // "plan item 2".
        if (!items[i].is_object())
            throw vjson::JsonError("plan item " + std::to_string(i + 1) + " must be a map, got "
                                   + vjson::typeName(items[i]));
        out.append(PlanItem::fromJson(items[i].get_object()));
    }
    return out;
}

PlanCardInfo planCard(const vjson::Object &item)
{
    PlanCardInfo info;
    const vjson::Value *typeValue = vjson::find(item, "item_type");
    // An item without item_type counts as learning. A type other than "test", "learn" or "both"
    // leaves both flags false.
    const QString type = typeValue ? vjson::textForm(*typeValue) : QStringLiteral("learn");
    info.isTest = type == u"test" || type == u"both";
    info.isLearning = type == u"learn" || type == u"both";
    info.testDone = text(item, "test_status") == u"completed";
    info.title = text(item, "title");
    info.teacher = (text(item, "teacher_first") + u' ' + text(item, "teacher_last")).trimmed();
    info.note = text(item, "note");
    info.score = json_fields::roundedPercent(vjson::find(item, "score_percent"));
    // The rounded score decides the tone: 59 is low, 60 is good.
    info.scoreTone = info.score < 60 ? ScoreTone::low : ScoreTone::good;
    info.planItemId = json_fields::integer(item, "plan_item_id");
    return info;
}

std::vector<NodeChipInfo> nodeChips(const vjson::Object &item)
{
    std::vector<NodeChipInfo> out;
    for (const vjson::Value &v : json_fields::arrayAt(item, "nodes", false)) {
        if (!v.is_object())
            continue;
        const vjson::Object &n = v.get_object();
        out.push_back({json_fields::integer(n, "node_id"), text(n, "title"),
                       json_fields::isTrueOrOne(vjson::find(n, "learned"))});
    }
    return out;
}

QList<qint64> topicIds(const vjson::Object &startAnswer)
{
    QList<qint64> ids;
    const vjson::Value *list = vjson::find(startAnswer, "node_ids");
    if (!list || !list->is_array())
        return ids;
    // Order and repeats are kept, so a topic listed twice appears twice in the result.
    for (const vjson::Value &v : list->get_array())
        if (const std::optional<qint64> id = json_fields::integer(&v); id && *id > 0)
            ids.append(*id);
    return ids;
}

TestQuestion testQuestion(const vjson::Value &question)
{
    // Static, because `q` and `option` may refer to it; it stands in for anything that is not an
    // object, so the reads below find no fields.
    static const vjson::Object noObject;
    const vjson::Object &q = question.is_object() ? question.get_object() : noObject;
    auto rawOf = [](const vjson::Object &o, std::string_view key) {
        const vjson::Value *v = o.if_contains(key);
        return v ? *v : vjson::Value(nullptr);
    };
    TestQuestion out;
    out.questionId = json_fields::integer(q, "question_id");
    out.text = json_fields::text(q, "question_text");
    out.sessionId = rawOf(q, "_session_id");
    // A malformed option still takes its place in the list, with null values to send back, so
    // option positions match the received answers.
    for (const vjson::Value &v : json_fields::arrayAt(q, "answers", false)) {
        const vjson::Object &option = v.is_object() ? v.get_object() : noObject;
        out.options.append(
            {json_fields::text(option, "answer_text"), rawOf(option, "answer_id"), rawOf(option, "answer_text")});
    }
    return out;
}

} // namespace plan_data
