/*
 * Asks the server which topics lie behind a list of wrongly answered questions and reads the
 * answer into entries. fetch chains the other two: request builds the POST body, parse reads the
 * reply, and an exception from either the sending or the reading reaches whoever awaits fetch.
 */
#include "features/practice/providers/weak_nodes.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/models/topic_link_text.h"

namespace weak_nodes {

ApiRequest request(const QList<qint64> &wrongQuestionIds)
{
    vjson::Array ids;
    for (qint64 id : wrongQuestionIds)
        ids.emplace_back(id);
    vjson::Object body;
    body["wrong_question_ids"] = std::move(ids);
    return ApiRequest::post(AppConfig::weakNodesTestUrl(), vjson::Value(std::move(body)));
}

QCoro::Task<QList<Entry>> fetch(QList<qint64> wrongQuestionIds)
{
    co_return parse(co_await sendRequest(request(wrongQuestionIds)));
}

QList<Entry> parse(const vjson::Value &answer)
{
    QList<Entry> entries;
    const vjson::Object *root = answer.if_object();
    if (!root)
        throw vjson::JsonError("weak nodes: the answer must be an object");
    // Missing parts and wrongly typed parts differ from here on: the first end in an empty list,
    // the second throw.
    const vjson::Value *data = vjson::find(*root, "data");
    if (!data)
        return entries;
    const vjson::Object *dataObject = data->if_object();
    if (!dataObject)
        throw vjson::JsonError("data must be an object");
    const vjson::Value *list = vjson::find(*dataObject, "weak_nodes");
    if (!list)
        return entries;
    const vjson::Array *nodes = list->if_array();
    if (!nodes)
        throw vjson::JsonError("weak_nodes must be an array");
    const QString topicWord = AppLocalizations::current().get(u"topic");
    const QString gradeWord = AppLocalizations::current().grade();
    // A list element that is not an object is read as this empty one, so it still gives an entry
    // titled with topicWord. Being static, it can be bound by reference in the loop without a
    // copy.
    static const vjson::Object empty;
    for (const vjson::Value &v : *nodes) {
        const vjson::Object &node = v.is_object() ? v.get_object() : empty;
        Entry e;
        const vjson::Value *title = vjson::find(node, "title");
        e.title = title ? vjson::textForm(*title) : topicWord;
        e.subtitle = topic_link::subtitle(vjson::find(node, "category"), vjson::find(node, "grade_level"), gradeWord);
        e.nodeId = topic_link::integerFromValue(vjson::find(node, "node_id"));
        entries.append(std::move(e));
    }
    return entries;
}

} // namespace weak_nodes
