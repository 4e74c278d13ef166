#pragma once
// What each route of the program shows: the pages every feature registered, and a titled placeholder
// for each route whose screen the program does not have yet.
#include "core/router/route_match.h"
#include "core/router/route_table.h"

#include <QString>

class AdaptiveScaffold;
class PageRegistry;
class QWidget;

namespace app_pages {
// Every route of the program, built once on first use.
const PageRegistry &registry();
RouteTable routeTable();
QWidget *build(const RouteMatch &match);
AdaptiveScaffold *buildShell(const QString &shell);
// The title a route's page carries (its destination's label where it has one).
QString titleOf(const RouteMatch &match);
} // namespace app_pages
