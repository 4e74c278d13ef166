#pragma once
// A topic's lesson content: its request and the check of its answer. The page built from it lives
// with the viewer (topic_page.h); the names stay in topic_page:: as the page's input.
#include "core/json/json.h"
#include "core/services/api_request.h"

#include <QCoroTask>
#include <QString>

#include <stdexcept>

namespace topic_page {

// A failure of the content answer, its text "Exception: " and the reason.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const QString &message) : std::runtime_error(("Exception: " + message).toStdString()) {}
};

struct Content {
    vjson::Object node;
    vjson::Array blocks;
    QString title; // "Topic" when the node has none
};
// Checks the envelope ("success" exactly true, "data" present) and reads node and blocks. Throws
// ContentError for the envelope, vjson::JsonError for a value of the wrong type.
Content parse(const vjson::Value &body);

ApiRequest contentRequest(qint64 nodeId);
// Loads and checks the topic's content.
QCoro::Task<Content> fetchContent(qint64 nodeId);

} // namespace topic_page
