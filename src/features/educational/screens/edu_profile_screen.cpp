/*
 * Shows the signed-in user's account on the second page of a stack whose first page is a loading
 * state. The constructor builds the fixed parts, and sync() fills them: once at the end of
 * construction, then on each change of the auth or settings provider. The detail rows are thrown
 * away and built again in each sync with a user. Signing out is started here but not awaited; the
 * page follows when the auth provider reports its change.
 */
#include "features/educational/screens/edu_profile_screen.h"

#include "core/localization/app_localizations.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/theme/app_colors.h"
#include "core/widgets/avatar_circle.h"
#include "core/widgets/card.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/outlined_button.h"
#include "core/widgets/styled_label.h"
#include "features/auth/providers/auth_provider.h"
#include "features/educational/widgets/account_kit.h"
#include "features/educational/widgets/top_bar.h"
#include "features/settings/providers/settings_provider.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// One detail row: icon, label, value.
QWidget *detailRow(const QString &icon, const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    layout->addWidget(account_kit::primaryIcon(icon, 22));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *l = new StyledLabel(&TextStyles::bodySmall, label);
    l->setPaletteColor(&ThemePalette::mutedText);
    auto *v = new StyledLabel(&TextStyles::bodyLarge, value);
    // The value is account data, so it is shown as plain text and any markup in it stays visible
    // as typed.
    v->setTextFormat(Qt::PlainText);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->setWordWrap(true);
    texts->addWidget(l);
    texts->addWidget(v);
    layout->addLayout(texts, 1);
    row->setAccessibleName(label + QStringLiteral(": ") + value);
    // Keeps the label and value on the row itself, where rowTexts() reads them back without
    // searching the child labels.
    row->setProperty("rowText", QStringList{label, value});
    return row;
}

} // namespace

// The widgets are made without a parent and get one when they are added to a layout below. m_stack
// gets its owner from body->setLayout.
EduProfileScreen::EduProfileScreen(QWidget *parent)
    : QWidget(parent),
      m_bar(new TopBar),
      m_stack(new QStackedLayout),
      m_avatar(new AvatarCircle({}, 88)),
      m_name(new StyledLabel(&TextStyles::headlineSmall)),
      m_role(new StyledLabel(&TextStyles::labelMedium)),
      m_details(new Card),
      m_logout(new OutlinedButton)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_bar);
    // The router is looked up at the press, not stored, and without one the press does nothing.
    connect(m_bar, &TopBar::backRequested, this, [] {
        if (auto *router = provider<Router>())
            AppRouter::back(*router);
    });
    auto *body = new QWidget;
    body->setLayout(m_stack);
    outer->addWidget(body, 1);
    // Added first, so it is page 0; the scrolling profile below becomes page 1. sync() picks the
    // page by these numbers.
    m_stack->addWidget(new LoadingState);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // paddedColumn returns the widget to scroll and hands back its layout through the pointer, so
    // column can be used only after this call.
    QVBoxLayout *column = nullptr;
    scroll->setWidget(account_kit::paddedColumn(&column, 24, 560));
    m_stack->addWidget(scroll);

    column->addWidget(m_avatar, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    column->addWidget(m_name);
    column->addSpacing(8);
    // The role chip: a rounded tint behind the upper-case role.
    QFont roleFont = m_role->font();
    roleFont.setPixelSize(12);
    roleFont.setWeight(QFont::DemiBold);
    m_role->setFont(roleFont);
    m_role->setPaletteColor(&ThemePalette::primary);
    m_role->setContentsMargins(12, 4, 12, 4);
    m_role->setAlignment(Qt::AlignCenter);
    m_role->setStyleSheet(QStringLiteral("border-radius: 12px; background: rgba(59, 130, 246, 0.14);"));
    column->addWidget(m_role, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    m_details->setOuterMargins(QMargins(0, 0, 0, 0));
    // A layout made with a widget as its parent installs itself there, so sync() and rowTexts()
    // can reach it through m_details->layout().
    new QVBoxLayout(m_details);
    m_details->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_details);
    column->addSpacing(24);
    m_logout->setIconName(QStringLiteral("logout"));
    m_logout->setAccentColor(QColor::fromRgba(AppColors::failure));
    m_logout->setMinimumHeight(48);
    // The state is checked again at the press, so no sign-out starts while the provider is missing
    // or busy.
    connect(m_logout, &QAbstractButton::clicked, this, [this] {
        if (auto *auth = provider<AuthProvider>(); auth && !auth->isLoading())
            startDetached(auth->logout(), auth, QStringLiteral("Sign-out"));
    });
    column->addWidget(m_logout);
    column->addStretch(1);

    // With this screen as the receiver, Qt drops the connection when the screen is destroyed.
    if (auto *auth = provider<AuthProvider>())
        connect(auth, &Notifier::changed, this, &EduProfileScreen::sync);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, &EduProfileScreen::sync);
    // The signals report later changes only, so the state at opening has to be read once by hand.
    sync();
}

// The title, the back button and the sign-out button are updated before the check for a user, so
// they are right on the loading page too.
void EduProfileScreen::sync()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_bar->setTitle(t.get(u"profile_title"));
    if (auto *router = provider<Router>())
        m_bar->setBackVisible(router->canPop());
    m_logout->setText(t.get(u"logout"));
    m_logout->setAccessibleName(t.get(u"logout"));
    auto *auth = provider<AuthProvider>();
    m_logout->setEnabled(auth && !auth->isLoading());
    const bool signedIn = auth && auth->user();
    m_stack->setCurrentIndex(signedIn ? 1 : 0);
    // Leaves the last user's texts in place on the hidden page; they are replaced at the next sync
    // with a user. Past this point auth and its user are known to be there.
    if (!signedIn)
        return;
    const User &u = *auth->user();
    m_avatar->setInitials(u.initials());
    m_avatar->setAccessibleName(u.displayName());
    m_name->setText(u.displayName());
    // Upper case is for the eye; the accessible name keeps the role as it was written.
    m_role->setText(u.role.toUpper());
    m_role->setAccessibleName(u.role);

    QLayout *rows = m_details->layout();
    // takeAt hands over the item without deleting it or its widget, so both are deleted here, the
    // widget first because the item is needed to reach it. The rest move up, so index 0 is right
    // until the layout is empty.
    while (QLayoutItem *item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Username and email get a row even when empty, the organization and phone only with a text in
    // them. A user with an organization but no phone has three rows.
    rows->addWidget(detailRow(QStringLiteral("alternate_email"), t.get(u"username"), u.username));
    rows->addWidget(detailRow(QStringLiteral("email"), t.get(u"email"), u.email));
    if (u.organizationName && !u.organizationName->isEmpty())
        rows->addWidget(detailRow(QStringLiteral("business"), t.get(u"organization"), *u.organizationName));
    if (u.phoneNumber && !u.phoneNumber->isEmpty())
        rows->addWidget(detailRow(QStringLiteral("phone"), t.get(u"phone"), *u.phoneNumber));
}

// Returns one flat list, label then value for each row from top to bottom: three rows give six
// strings.
QStringList EduProfileScreen::rowTexts() const
{
    QStringList out;
    QLayout *rows = m_details->layout();
    for (int i = 0; i < rows->count(); ++i)
        if (QWidget *w = rows->itemAt(i)->widget())
            out << w->property("rowText").toStringList();
    return out;
}

// Reads the label, so it is the name the last sync with a user set, and empty before the first
// one.
QString EduProfileScreen::displayName() const { return m_name->text(); }
