// The teacher's home.
#include "core/router/app_router.h"
#include "core/router/page_registry.h"
#include "core/router/routes.h"
#include "features/role_homes/screens/teacher_dashboard_screen.h"

VELMORA_PAGES(teacher)
{
    // Each build call makes a fresh screen and hands it over without a parent. Pattern and shell
    // must both name the teacher role.
    pages.add({.name = RouteName::roleHome.toString(),
               .pattern = routes::roleHome(Role::teacher),
               .shell = ShellName::teacher.toString(),
               .build = [](const RouteMatch &) -> QWidget * { return new TeacherDashboardScreen; }});
}
