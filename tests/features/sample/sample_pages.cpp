// A feature as a developer adds one: this file is the whole registration, and nothing outside this
// folder names it.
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
}
