/*
 * Lays out a bar above a scrollable state view and keeps the view's column current. The
 * constructor only builds the widgets; start() connects the reload request and the providers,
 * draws once and begins loading.
 */
#include "features/educational/widgets/role_home_page.h"

#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/widgets/state_view.h"
#include "features/auth/providers/auth_provider.h"
#include "features/educational/widgets/account_kit.h"
#include "features/educational/widgets/top_bar.h"
#include "features/settings/providers/settings_provider.h"

#include <QVBoxLayout>

RoleHomePage::RoleHomePage(QWidget *parent) : QWidget(parent), m_bar(new TopBar), m_view(new StateView)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_bar);
    outer->addWidget(m_view, 1);
    m_view->bind(&m_load);
    // This call also sets m_column, so nothing may touch the column earlier.
    m_view->setScrollableContent(account_kit::paddedColumn(&m_column, 16));
}

// Call it once: a second call would double the connections, and each change would then rebuild
// twice. A provider that is not there is skipped.
void RoleHomePage::start()
{
    connect(m_view, &StateView::reloadRequested, this, [this] { startDetached(load(), this, QStringLiteral("Home")); });
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, &RoleHomePage::rebuild);
    if (auto *auth = provider<AuthProvider>())
        connect(auth, &Notifier::changed, this, &RoleHomePage::rebuild);
    rebuild();
    startDetached(load(), this, QStringLiteral("Home"));
}

void RoleHomePage::clearColumn()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *l = item->layout())
            delete l;
        delete item;
    }
}
