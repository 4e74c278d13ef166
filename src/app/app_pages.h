#pragma once
// What each route of the program shows.
#include "core/router/route_match.h"

#include <QString>

class AdaptiveScaffold;
class QWidget;

namespace app_pages {
QWidget *build(const RouteMatch &match);
AdaptiveScaffold *buildShell(const QString &shell);
// The title a route's page carries (its destination's label where it has one).
QString titleOf(const RouteMatch &match);
} // namespace app_pages
