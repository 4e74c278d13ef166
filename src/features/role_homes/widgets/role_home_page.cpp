/*
 * Lays out the bar and the loading body, then leaves content to the subclass. The constructor
 * binds the view to m_load and receives m_column from paddedColumn; start then wires the signals,
 * lays out once and begins the first load.
 */
#include "features/role_homes/widgets/role_home_page.h"

#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/state_view.h"

#include <QVBoxLayout>

RoleHomePage::RoleHomePage(QWidget *parent) : QWidget(parent), m_bar(new AppBar), m_view(new StateView)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_bar);
    outer->addWidget(m_view, 1);
    m_view->bind(&m_load);
    m_view->setScrollableContent(account_kit::paddedColumn(&m_column, 16));
}

// Must not be called from this class's constructor, because load and rebuild are pure virtual
// until the subclass exists.
void RoleHomePage::start()
{
    connect(m_view, &StateView::reloadRequested, this, [this] { startDetached(load(), this, QStringLiteral("Home")); });
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &RoleHomePage::rebuild);
    if (auto *auth = provider<AuthProvider>())
        connect(auth, &Notifier::changed, this, &RoleHomePage::rebuild);
    // Gives the page its texts before the answer arrives.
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
