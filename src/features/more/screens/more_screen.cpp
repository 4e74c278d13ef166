#include "features/more/screens/more_screen.h"
#include "core/router/routes.h"
#include "core/state/detached.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/avatar_circle.h"
#include "core/widgets/card.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/page_background.h"
#include "core/widgets/styled_label.h"

#include <QCoroTask>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

struct Tile {
    const char16_t *title;
    const char16_t *subtitle;
    const char *icon;
    QString (*route)();
    bool push;
};

const Tile kTiles[] = {
    {u"my_exams", u"my_exams_subtitle", "assignment", routes::exams, false},
    {u"global_test", u"global_test_subtitle", "travel_explore", routes::globalTest, true},
    {u"bookmarks_title", u"bookmarks_subtitle", "bookmarks", routes::bookmarks, false},
    {u"reports_title", u"reports_subtitle", "insert_chart", routes::reports, false},
    {u"connection_requests_title", u"connection_requests_subtitle", "group_add", routes::requests, false},
    {u"support", u"support_subtitle", "support_agent", routes::messagesWithSupportTicket, false},
    {u"settings", u"settings_subtitle", "settings", routes::settings, false},
};

// A 1-pixel line in the theme's divider colour.
class Divider : public QWidget {
public:
    Divider()
    {
        setFixedHeight(1);
        KitPaint::followTheme(this);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), AppTheme::current().divider); }
};

void navigate(const QString &route, bool push)
{
    Router *router = provider<Router>();
    if (!router)
        return;
    if (push)
        startDetached(router->push(route), router, QStringLiteral("Opening ") + route);
    else
        router->go(route);
}

// A card row: leading icon in the primary colour, title, subtitle and a chevron.
Card *tileCard(const QString &icon, const QString &title, const QString &subtitle, QWidget *leading = nullptr)
{
    auto *card = new Card;
    card->setClickable(true);
    card->setOuterMargins(QMargins(0, AppTheme::current().spacing.xs, 0, AppTheme::current().spacing.xs));
    card->setAccessibleName(title);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    const SpacingTokens &space = AppTheme::current().spacing;
    row->setSpacing(space.lg);
    if (leading) {
        row->addWidget(leading);
    } else {
        auto *iconLabel = new IconLabel(icon, 24);
        iconLabel->setIconName(icon, MaterialIcon::Style::Outlined);
        iconLabel->setPaletteColor(&ThemePalette::primary);
        row->addWidget(iconLabel);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(space.xxs);
    auto *t = new StyledLabel(&TextStyles::titleMedium, title);
    auto *s = new StyledLabel(&TextStyles::bodySmall, subtitle);
    s->setWordWrap(true);
    texts->addWidget(t);
    texts->addWidget(s);
    row->addLayout(texts, 1);
    auto *chevron = new IconLabel(QStringLiteral("chevron_right"), 22);
    chevron->setPaletteColor(&ThemePalette::faintText);
    row->addWidget(chevron);
    return card;
}

} // namespace

MoreScreen::MoreScreen(QWidget *parent) : QWidget(parent), m_list(new QVBoxLayout), m_header(new AppBar)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_header);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new PageBackground;
    auto *centre = new QHBoxLayout(content);
    const SpacingTokens &space = AppTheme::current().spacing;
    centre->setContentsMargins(space.lg, space.lg, space.lg, space.lg);
    auto *column = new QWidget;
    column->setMaximumWidth(space.contentMaxWidth);
    column->setLayout(m_list);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(space.xs);
    centre->addStretch(1);
    centre->addWidget(column, 100, Qt::AlignTop);
    centre->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &MoreScreen::rebuild);
    if (auto *auth = provider<AuthProvider>())
        connect(auth, &Notifier::changed, this, &MoreScreen::rebuild);
    rebuild();
}

void MoreScreen::rebuild()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_header->setTitle(texts.get(u"more_title"));
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    auto *auth = provider<AuthProvider>();
    if (auth && auth->user()) {
        const User &u = *auth->user();
        auto *avatar = new AvatarCircle(u.initials(), 44);
        avatar->setBackground(AppTheme::current().palette.primary);
        Card *header = tileCard({}, u.fullName(), u.email, avatar);
        connect(header, &Card::clicked, this, [] { navigate(routes::profile(), false); });
        m_list->addWidget(header);
        m_list->addWidget(new Divider);
    }
    for (const Tile &t : kTiles) {
        Card *card = tileCard(QString::fromLatin1(t.icon), texts.get(t.title), texts.get(t.subtitle));
        const QString route = t.route();
        const bool push = t.push;
        connect(card, &Card::clicked, this, [route, push] { navigate(route, push); });
        m_list->addWidget(card);
    }
    m_list->addStretch(1);
}
