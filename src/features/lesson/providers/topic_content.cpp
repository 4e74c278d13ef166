#include "features/lesson/providers/topic_content.h"

#include "core/config/app_config.h"

namespace topic_page {

Content parse(const vjson::Value &body)
{
    if (!body.is_object())
        throw ContentError(QStringLiteral("Invalid response format"));
    const vjson::Object &top = body.get_object();
    if (!vjson::isTrue(top, "success")) {
        const vjson::Value *message = vjson::find(top, "message");
        throw ContentError(message && message->is_string() ? vjson::toQString(message->get_string())
                                                           : QStringLiteral("Failed to load content"));
    }
    const vjson::Value *data = vjson::find(top, "data");
    if (!data)
        throw ContentError(QStringLiteral("No data in response"));
    if (!data->is_object())
        throw vjson::JsonError("\"data\" must be a JSON object");
    Content content;
    content.node = vjson::reqObject(data->get_object(), {"node"});
    content.title = vjson::optString(content.node, {"title"}).value_or(QStringLiteral("Topic"));
    if (const vjson::Array *blocks = vjson::optArray(data->get_object(), {"content"}))
        content.blocks = *blocks;
    return content;
}

ApiRequest contentRequest(qint64 nodeId) { return ApiRequest::get(AppConfig::topicContentUrl(nodeId)); }

QCoro::Task<Content> fetchContent(qint64 nodeId) { co_return parse(co_await sendRequest(contentRequest(nodeId))); }

} // namespace topic_page
