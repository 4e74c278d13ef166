#pragma once
// The program's pages, registered by the features that own them. A feature folder holds one
// registration block:
//
//     VELMORA_PAGES(courses)
//     {
//         pages.add({.name = RouteName::course, .pattern = routes::pattern::course,
//                    .integerParams = {u"courseId"_s}, .title = localizedTitle(u"course"),
//                    .build = [](const RouteMatch &m) -> QWidget * { return new CourseDetailScreen(m.intParam(u"courseId"_s)); }});
//     }
//
// and nothing outside the folder changes: the block enlists itself when the program starts, and the
// application collects every enlisted block into the route table and the page factory.
#include "core/router/route_match.h"
#include "core/router/route_table.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

class QWidget;

struct PageDef {
    QString name; // route name, unique within its shell
    QString pattern; // "/course/:courseId"
    QString shell; // empty outside the shells, else a ShellName
    QStringList integerParams; // parameters that must be decimal integers
    QHash<QString, QString> queryDefaults; // used when the location's query lacks the key
    // The page's title; the route name when absent.
    std::function<QString(const RouteMatch &)> title;
    // The page; absent means the program has no screen for the route yet (a placeholder shows).
    std::function<QWidget *(const RouteMatch &)> build;
};

// A title that follows the interface language.
std::function<QString(const RouteMatch &)> localizedTitle(QStringView key);
// A fixed English title.
std::function<QString(const RouteMatch &)> fixedTitle(QStringView text);

class PageRegistry {
public:
    using Registrar = void (*)(PageRegistry &);

    // Adds a page; one with the same shell and name replaces the earlier one in its place.
    void add(PageDef def);
    const PageDef *find(QStringView shell, QStringView name) const;
    const std::vector<PageDef> &pages() const { return m_pages; }

    // Pages outside the shells first, then each shell's pages, shells in the order given (shells not
    // listed follow in order of first registration).
    RouteTable routeTable(const QStringList &shellOrder = {}) const;

    // Called by VELMORA_PAGES during static initialisation.
    static bool enlist(Registrar registrar);
    // Runs every enlisted registrar on this registry, in a stable order.
    void addEnlisted();

private:
    std::vector<PageDef> m_pages;
};

#define VELMORA_PAGES(id)                                                                                              \
    static void velmoraPages_##id(PageRegistry &pages);                                                                \
    [[maybe_unused]] static const bool velmoraPagesEnlisted_##id = PageRegistry::enlist(&velmoraPages_##id);           \
    static void velmoraPages_##id(PageRegistry &pages)
