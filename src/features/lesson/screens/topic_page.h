#pragma once
// The lesson page of a topic: the server's content answer checked and turned into one complete
// HTML document (header, tabs, panes, typesetting and figure libraries, the tab script).
//
// Plain-text values of the topic (title, category, grade, difficulty) are escaped; the content
// blocks are HTML by contract and go in as they are.
#include "core/json/json.h"
#include "features/lesson/providers/topic_content.h"

#include <QString>
#include <QStringView>

namespace topic_page {

// One column of the page's own label table.
struct Labels {
    QString grade;
    QString level;
    QString explanation;
    QString examples;
    QString mistakes;
    QString noContent;
};
// Russian, Kyrgyz and Persian have their own column; any other code takes the English one.
Labels translations(QStringView languageCode);

// The page, given the node and its blocks. Throws vjson::JsonError for a value of the wrong type.
QString buildHtmlDocument(const vjson::Object &node, const vjson::Array &blocks, QStringView languageCode,
                          QStringView serverOrigin);

// Text made safe inside an element or a double-quoted attribute.
QString escapeHtml(QStringView text);

} // namespace topic_page
