/*
 * Builds the bar-over-content frame and drives its two refresh paths. reload() starts the
 * subclass's load() as a detached task, while rebuild() only lays out what is already held. The
 * state view is bound to m_load, which is how a load's progress reaches the screen.
 */
#include "core/widgets/loaded_page.h"

#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/state_view.h"

#include <QVBoxLayout>

LoadedPage::LoadedPage(QString loadName, Column column, QWidget *parent)
    : QWidget(parent), m_bar(new AppBar), m_view(new StateView), m_loadName(std::move(loadName))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_bar);
    outer->addWidget(m_view, 1);
    m_view->bind(&m_load);
    const int padding = column.padding >= 0 ? column.padding : AppTheme::current().spacing.lg;
    // m_column is null until this call is given its address, so the column must not be used
    // earlier.
    m_view->setScrollableContent(account_kit::paddedColumn(&m_column, padding, column.maxWidth));
}

// Calls the pure virtual rebuild() and load(), so it cannot run from this class's own constructor.
void LoadedPage::start()
{
    connect(m_view, &StateView::reloadRequested, this, &LoadedPage::reload);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &LoadedPage::rebuild);
    rebuild();
    reload();
}

void LoadedPage::rebuildOn(Notifier *notifier)
{
    // A null notifier is ignored.
    if (notifier)
        connect(notifier, &Notifier::changed, this, &LoadedPage::rebuild);
}

void LoadedPage::reload() { startDetached(load(), this, m_loadName); }

void LoadedPage::clearColumn()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        else if (QLayout *l = item->layout())
            delete l;
        delete item;
    }
}
