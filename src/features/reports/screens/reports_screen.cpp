/*
 * Shows the fetched reports as a column of cards and opens the run page of the one clicked. load()
 * stores the list in m_reports and calls rebuild(), which makes the cards anew from it. A card
 * knows its report by index alone, and open() looks that index up again at the click.
 */
#include "features/reports/screens/reports_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/session/auth_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/state_view.h"

#include <QVBoxLayout>

ReportsScreen::ReportsScreen(QWidget *parent) : LoadedPage(QStringLiteral("Reports"), {.maxWidth = 900}, parent)
{
    start();
}

QString ReportsScreen::portal() const { return reports::portalOf(provider<AuthProvider>()); }

QCoro::Task<void> ReportsScreen::load()
{
    co_await m_load.run(reports::fetchList(portal()), [this](QList<reports::ReportSummary> list) {
        m_reports = std::move(list);
        rebuild();
        // An empty list gives false; rebuild() has set the no_reports text for that case just
        // before.
        return !m_reports.isEmpty();
    });
}

void ReportsScreen::rebuild()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_bar->setTitle(t.get(u"reports_title"));
    m_view->setRetryText(t.get(u"retry"));
    m_view->setEmpty(QStringLiteral("insert_chart"), t.get(u"no_reports"));
    // The old cards go first, so a repeated call does not add a second set.
    clearColumn();
    for (qsizetype i = 0; i < m_reports.size(); ++i) {
        const reports::ReportSummary &r = m_reports.at(i);
        auto *card = new account_kit::ListCard(account_kit::primaryIcon(QStringLiteral("insert_chart")), r.name,
                                               r.description);
        card->setSubtitleMaxLines(2);
        card->setClickable(r.id.has_value());
        // The index is captured, not the reference r, which would dangle once load() replaces
        // m_reports.
        connect(card, &Card::clicked, this, [this, i] { open(i); });
        m_column->addWidget(card);
        m_column->addSpacing(AppTheme::current().spacing.smPlus);
    }
    m_column->addStretch(1);
}

void ReportsScreen::open(qsizetype index)
{
    // Checks the id again, since the click handler is connected for cards without one too.
    if (index < 0 || index >= m_reports.size() || !m_reports.at(index).id)
        return;
    if (auto *router = provider<Router>()) {
        const reports::ReportSummary &r = m_reports.at(index);
        startDetached(router->push(routes::reportRun(portal(), *r.id, r.name)), router,
                      QStringLiteral("Opening a report"));
    }
}
