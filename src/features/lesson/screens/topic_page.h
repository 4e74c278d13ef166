#pragma once
// The lesson page of a topic: its content, as read from the server's answer, turned into one complete
// HTML document (header, tabs, panes, typesetting and figure libraries, the tab script).
//
// Plain-text values of the topic (title, category, grade, difficulty) are escaped; the content
// blocks are HTML by contract and go in as they are.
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
// Russian, Kyrgyz, Urdu and Persian have their own column; any other code takes the English one.
Labels translations(QStringView languageCode);

// The page of a topic's content (see readContent).
QString buildHtmlDocument(const Content &content, QStringView languageCode, QStringView serverOrigin);

// Text made safe inside an element or a double-quoted attribute.
QString escapeHtml(QStringView text);

} // namespace topic_page
