#pragma once
// A topic's lesson content: its request and the check of its answer. The page built from it lives
// with the viewer (topic_page.h); the names stay in topic_page:: as the page's input.
#include "core/json/json.h"
#include "core/services/api_request.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <stdexcept>

namespace topic_page {

// A failure of the content answer, its text "Exception: " and the reason.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const QString &message) : std::runtime_error(("Exception: " + message).toStdString()) {}
};

// One content block: HTML by contract, shown as it comes.
struct Block {
    QString type; // content_type, "explanation" when absent
    QString html; // content_html, empty when absent
};

// What the lesson page shows of a topic. The plain-text values are raw here; the page escapes them.
struct Content {
    QString title; // "Topic" when the node has none
    QString category; // empty when absent
    QString grade; // grade_level written as it comes (its JSON text form); "0" when absent
    QString difficulty; // difficulty_level, likewise
    QList<Block> blocks; // in the order received
};
// Reads the node and its blocks. Throws vjson::JsonError for a value of the wrong type (a block that
// is not an object included), so a malformed answer never shows half a page.
Content readContent(const vjson::Object &node, const vjson::Array &blocks);
// Checks the envelope ("success" exactly true, "data" present) and reads node and blocks. Throws
// ContentError for the envelope, vjson::JsonError for a value of the wrong type.
Content parse(const vjson::Value &body);

ApiRequest contentRequest(qint64 nodeId);
// Loads and checks the topic's content.
QCoro::Task<Content> fetchContent(qint64 nodeId);

} // namespace topic_page
