/*
 * Shows the students linked to a parent as a column of cards. Loading stores the answer in
 * m_students and then calls rebuild, which works from that kept list, the signed-in user and the
 * current language, so the page can be laid out again without a new fetch. A click on a card only
 * shows a notice.
 */
#include "features/role_homes/screens/parent_dashboard_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/avatar_circle.h"
#include "core/widgets/state_view.h"
#include "features/role_homes/providers/role_home_data.h"

#include <QVBoxLayout>

ParentDashboardScreen::ParentDashboardScreen(QWidget *parent) : LoadedPage(QStringLiteral("Home"), {}, parent)
{
    // The title names the signed-in user.
    rebuildOn(provider<AuthProvider>());
    start();
}

QCoro::Task<void> ParentDashboardScreen::load()
{
    // The list is stored before rebuild reads it, and the emptiness test must look at m_students,
    // since the parameter has been moved from.
    co_await m_load.run(role_home::fetchStudents(), [this](QList<role_home::Student> students) {
        m_students = std::move(students);
        rebuild();
        return !m_students.isEmpty();
    });
}

void ParentDashboardScreen::rebuild()
{
    const AppLocalizations &t = AppLocalizations::current();
    auto *auth = provider<AuthProvider>();
    // Falls back to the translated word for a parent while there is no provider or no signed-in
    // user.
    const QString name = auth && auth->user() ? auth->user()->firstName : t.get(u"parent");
    m_bar->setTitle(t.format(u"welcome_name", {{u"name", name}}));
    m_view->setRetryText(t.get(u"retry"));
    m_view->setEmpty(QStringLiteral("family_restroom"), t.get(u"no_linked_students"),
                     t.get(u"student_linking_web_only"));
    clearColumn();
    for (const role_home::Student &s : m_students) {
        const role_home::Card c = role_home::studentCard(s);
        auto *card = new account_kit::ListCard(account_kit::letterAvatar(c.letter), c.title, c.subtitle);
        connect(card, &Card::clicked, this, [this] { account_kit::notifyComingNextUpdate(this); });
        m_column->addWidget(card);
        m_column->addSpacing(AppTheme::current().spacing.md);
    }
    m_column->addStretch(1);
}
