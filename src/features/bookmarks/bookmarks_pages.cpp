// The student's bookmarks, under "More".
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/bookmarks/screens/bookmarks_screen.h"

// Registers one page inside the student shell; its builder ignores the route match and returns a
// new BookmarksScreen on each call, so calls share no screen.
VELMORA_PAGES(bookmarks)
{
    pages.add({.name = RouteName::bookmarks.toString(),
               .pattern = routes::pattern::bookmarks.toString(),
               .shell = ShellName::student.toString(),
               .title = localizedTitle(u"bookmarks_title"),
               .build = [](const RouteMatch &) -> QWidget * { return new BookmarksScreen; }});
}
