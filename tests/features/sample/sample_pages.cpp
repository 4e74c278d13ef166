// A feature as a developer adds one: this file is the whole registration, and nothing outside this
// folder names it. One new route, and one screen that replaces the placeholder of an existing route.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"

#include <QLabel>

VELMORA_PAGES(sample)
{
    pages.add({.name = QStringLiteral("sample-item"),
               .pattern = QStringLiteral("/sample/:itemId"),
               .integerParams = {QStringLiteral("itemId")},
               .title = fixedTitle(u"Sample item"),
               .build = [](const RouteMatch &m) -> QWidget * {
                   auto *page = new QLabel(QStringLiteral("item %1").arg(m.intParam(QStringLiteral("itemId"))));
                   page->setObjectName(QStringLiteral("samplePage"));
                   return page;
               }});
    pages.add({.name = RouteName::bookmarks.toString(),
               .pattern = QStringLiteral("/more/bookmarks"),
               .shell = ShellName::student.toString(),
               .title = fixedTitle(u"Sample bookmarks"),
               .build = [](const RouteMatch &) -> QWidget * {
                   auto *page = new QLabel;
                   page->setObjectName(QStringLiteral("sampleBookmarks"));
                   return page;
               }});
}
