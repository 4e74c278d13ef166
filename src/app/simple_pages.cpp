/*
 * Builds two simple pages as vertical columns that Qt owns through the page's layout. The first
 * centres an error icon, a title, the location and a home button between two stretches; the second
 * puts an app bar at the top and leaves the rest empty.
 */
#include "app/simple_pages.h"
#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"

#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/styled_label.h"

#include <QVBoxLayout>

NotFoundPage::NotFoundPage(const QString &location, QWidget *parent) : PageBackground(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(AppTheme::current().spacing.md);
    column->addStretch(1);
    auto *icon = new IconLabel(QStringLiteral("error"), 64);
    icon->setPaletteColor(&ThemePalette::error);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = new StyledLabel(&TextStyles::headlineSmall, AppLocalizations::current().get(u"page_not_found"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    // The location is shown as plain text, so markup in it appears literally, and it wraps so a
    // long one does not widen the page.
    auto *where = new StyledLabel(&TextStyles::bodyMedium, location);
    where->setAlignment(Qt::AlignCenter);
    where->setTextFormat(Qt::PlainText);
    where->setWordWrap(true);
    column->addWidget(where);
    auto *home = new FilledButton(AppLocalizations::current().get(u"go_home"));
    // The router and session are looked up at the click, not when the page is built. Without a
    // router the click does nothing; without a session provider it goes to the dashboard.
    connect(home, &QAbstractButton::clicked, this, [] {
        auto *router = provider<Router>();
        auto *auth = provider<AuthProvider>();
        if (router)
            router->go(auth ? auth->roleHome() : routes::dashboard());
    });
    column->addWidget(home, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

PlaceholderPage::PlaceholderPage(const QString &title, bool back, QWidget *parent)
    : PageBackground(parent), m_title(title)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new AppBar(title);
    header->setLeading(back ? AppBar::Leading::Back : AppBar::Leading::None);
    column->addWidget(header);
    column->addStretch(1);
    setAccessibleName(title);
}
