/*
 * Collects page definitions in two stages and turns them into a route table. During static
 * initialisation registrars are only noted in a process-wide list; addEnlisted later runs them on
 * a registry, and must do so before find or routeTable can see their pages.
 */
#include "core/router/page_registry.h"

#include "core/localization/app_localizations.h"

#include <algorithm>

namespace {

std::vector<PageRegistry::Registrar> &enlisted()
{
    // Created on first use, so it exists even when another file's static initialiser enlists
    // first.
    static std::vector<PageRegistry::Registrar> list;
    return list;
}

} // namespace

std::function<QString(const RouteMatch &)> localizedTitle(QStringView key)
{
    // The key is copied, as the view may not outlive the call; the text is looked up each time the
    // title is asked for.
    return [k = key.toString()](const RouteMatch &) { return AppLocalizations::current().get(k); };
}

std::function<QString(const RouteMatch &)> fixedTitle(QStringView text)
{
    return [t = text.toString()](const RouteMatch &) { return t; };
}

void PageRegistry::add(PageDef def)
{
    for (PageDef &p : m_pages) {
        if (p.shell == def.shell && p.name == def.name) {
            p = std::move(def);
            return;
        }
    }
    m_pages.push_back(std::move(def));
}

const PageDef *PageRegistry::find(QStringView shell, QStringView name) const
{
    // The pointer refers into the vector, so a later add() may invalidate it.
    for (const PageDef &p : m_pages)
        if (p.shell == shell && p.name == name)
            return &p;
    return nullptr;
}

RouteTable PageRegistry::routeTable(const QStringList &shellOrder) const
{
    RouteTable table;
    QStringList shells = shellOrder;
    for (const PageDef &p : m_pages) {
        if (p.shell.isEmpty())
            table.addRoute({p.name, p.pattern, p.integerParams, p.queryDefaults});
        else if (!shells.contains(p.shell))
            shells.append(p.shell);
    }
    for (const QString &shell : shells) {
        QList<RouteDef> defs;
        for (const PageDef &p : m_pages)
            if (p.shell == shell)
                defs.append({p.name, p.pattern, p.integerParams, p.queryDefaults});
        // A listed shell without pages gets no entry in the table.
        if (!defs.isEmpty())
            table.addShell(shell, defs);
    }
    return table;
}

bool PageRegistry::enlist(Registrar registrar)
{
    enlisted().push_back(registrar);
    return true;
}

void PageRegistry::addEnlisted()
{
    // Static initialisation runs in link order, which no one should depend on: registrars only add
    // distinct routes, and a route registered twice keeps the later one.
    for (Registrar r : enlisted())
        r(*this);
}
