// The messaging pages: the conversation list in every signed-in area, and one conversation.
#include "core/models/role.h"
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/messages/screens/conversation_screen.h"
#include "features/messages/screens/messages_screen.h"

// Registers the conversation list once for the student shell and once for each educator role, and
// the single conversation page. The list pages share one route name and one builder and differ in
// pattern and shell.
VELMORA_PAGES(messages)
{
    // The query flag "support" is handed to the screen, so the same builder serves both forms of
    // the address.
    const auto list
        = [](const RouteMatch &m) -> QWidget * { return new MessagesScreen(m.queryFlag(QStringLiteral("support"))); };
    pages.add({.name = RouteName::messages.toString(),
               .pattern = routes::pattern::messages.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"messages_title"),
               .build = list});
    for (Role role : kEducatorRoles)
        pages.add({.name = RouteName::messages.toString(),
                   .pattern = routes::rolePage(role, routes::pattern::roleMessages),
                   .shell = ShellName::of(role).toString(),
                   .title = localizedTitle(u"messages_title"),
                   .build = list});
    // No shell is named here, unlike for the lists. The "id" declared as an integer parameter is
    // the key the builder reads, so the two must stay the same.
    pages.add({.name = RouteName::conversation.toString(),
               .pattern = routes::pattern::conversation.toString(),
               .integerParams = {QStringLiteral("id")},
               .title = localizedTitle(u"messages_title"),
               .build = [](const RouteMatch &m) -> QWidget * {
                   return new ConversationScreen(m.intParam(QStringLiteral("id")));
               }});
}
