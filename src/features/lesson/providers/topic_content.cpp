/*
 * Turns the server's answer for a topic into the Content that the lesson page is built from.
 * parse() checks the envelope from the outside in and hands node and blocks to readContent(),
 * which fills in defaults for absent fields. Both either return a complete Content or throw, so
 * callers never hold a partly read lesson.
 */
#include "features/lesson/providers/topic_content.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"

namespace topic_page {

namespace {
// A value "written as it comes": its JSON text form; absent gives 0.
QString numberText(const vjson::Object &node, std::string_view key)
{
    const vjson::Value *v = vjson::find(node, key);
    return v ? vjson::textForm(*v) : QStringLiteral("0");
}
} // namespace

Content readContent(const vjson::Object &node, const vjson::Array &blocks)
{
    Content content;
    content.title = vjson::optString(node, {"title"}).value_or(AppLocalizations::current().get(u"topic"));
    content.category = vjson::optString(node, {"category"}).value_or(QString());
    content.grade = numberText(node, "grade_level");
    content.difficulty = numberText(node, "difficulty_level");
    content.blocks.reserve(qsizetype(blocks.size()));
    for (const vjson::Value &block : blocks) {
        // One bad block rejects the whole lesson instead of being skipped.
        if (!block.is_object())
            throw vjson::JsonError("a content block must be a JSON object");
        const vjson::Object &b = block.get_object();
        // Blocks of the same type are all kept here; the page builder decides which one is shown.
        content.blocks.append({vjson::optString(b, {"content_type"}).value_or(QStringLiteral("explanation")),
                               vjson::optString(b, {"content_html"}).value_or(QString())});
    }
    return content;
}

Content parse(const vjson::Value &body)
{
    if (!body.is_object())
        throw ContentError(AppLocalizations::current().get(u"invalid_response_format"));
    const vjson::Object &top = body.get_object();
    // The server's own message is preferred: {"success": false, "message": "Not enrolled"} throws
    // with the text "Exception: Not enrolled". The translated fallback serves a message that is
    // missing or not a string.
    if (!vjson::isTrue(top, "success")) {
        const vjson::Value *message = vjson::find(top, "message");
        throw ContentError(message && message->is_string() ? vjson::toQString(message->get_string())
                                                           : AppLocalizations::current().get(u"failed_load_content"));
    }
    const vjson::Value *data = vjson::find(top, "data");
    if (!data)
        throw ContentError(AppLocalizations::current().get(u"no_data_in_response"));
    if (!data->is_object())
        throw vjson::JsonError("\"data\" must be a JSON object");
    const vjson::Object &node = vjson::reqObject(data->get_object(), {"node"});
    // The title is checked before the block list, so an answer wrong in both names the title.
    vjson::optString(node, {"title"});
    const vjson::Array *blocks = vjson::optArray(data->get_object(), {"content"});
    // Static, so that both branches below are lvalues and the block list is passed by reference
    // without a copy. An answer without "content" is a valid lesson with no blocks.
    static const vjson::Array noBlocks;
    return readContent(node, blocks ? *blocks : noBlocks);
}

// Separate from fetchContent() because the lesson cache sends the same request but needs the raw
// body to store.
ApiRequest contentRequest(qint64 nodeId) { return ApiRequest::get(AppConfig::topicContentUrl(nodeId)); }

QCoro::Task<Content> fetchContent(qint64 nodeId) { co_return parse(co_await sendRequest(contentRequest(nodeId))); }

} // namespace topic_page
