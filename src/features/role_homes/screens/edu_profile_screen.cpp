/*
 * Shows the signed-in user's profile with a sign-out button. The constructor builds the fixed
 * widgets once; sync() fills them from AuthProvider and runs again on each change notice from it
 * or from SettingsProvider. No request is made for the profile: sync() moves m_user between idle
 * and ready as a user comes and goes, and m_stack is bound to that state. The detail rows are
 * thrown away and built anew on each sync() with a user, and rowTexts() reads them back.
 */
#include "features/role_homes/screens/edu_profile_screen.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/avatar_circle.h"
#include "core/widgets/card.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/outlined_button.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One detail row: icon, label, value.
QWidget *detailRow(const QString &icon, const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, AppTheme::current().spacing.xsPlus, 0, AppTheme::current().spacing.xsPlus);
    layout->setSpacing(AppTheme::current().spacing.md);
    layout->addWidget(account_kit::primaryIcon(icon, 22));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(AppTheme::current().spacing.xxs);
    auto *l = new StyledLabel(&TextStyles::bodySmall, label);
    l->setPaletteColor(&ThemePalette::mutedText);
    auto *v = new StyledLabel(&TextStyles::bodyLarge, value);
    // The value is account data, so it is shown literally, even where it looks like markup.
    v->setTextFormat(Qt::PlainText);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->setWordWrap(true);
    texts->addWidget(l);
    texts->addWidget(v);
    layout->addLayout(texts, 1);
    row->setAccessibleName(label + QStringLiteral(": ") + value);
    // Keeps the label and value together on the row itself, where rowTexts() finds them without
    // searching the child labels.
    row->setProperty("rowText", QStringList{label, value});
    return row;
}

} // namespace

EduProfileScreen::EduProfileScreen(QWidget *parent)
    : QWidget(parent),
      m_bar(new AppBar),
      m_stack(new StateView),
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
    m_stack->bind(&m_user);
    outer->addWidget(m_stack, 1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    QVBoxLayout *column = nullptr;
    // paddedColumn() also sets `column`, which is null until then, so the widgets below can be
    // added only after this call.
    scroll->setWidget(account_kit::paddedColumn(&column, AppTheme::current().spacing.xl, 560));
    m_stack->setContent(scroll);

    column->addWidget(m_avatar, 0, Qt::AlignHCenter);
    column->addSpacing(AppTheme::current().spacing.lg);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    column->addWidget(m_name);
    column->addSpacing(AppTheme::current().spacing.sm);
    // The role chip: a rounded tint behind the upper-case role.
    QFont roleFont = m_role->font();
    roleFont.setPixelSize(12);
    roleFont.setWeight(QFont::DemiBold);
    m_role->setFont(roleFont);
    m_role->setColorOverride(AppTheme::current().colors.brandForeground);
    m_role->setContentsMargins(AppTheme::current().spacing.md, AppTheme::current().spacing.xs,
                               AppTheme::current().spacing.md, AppTheme::current().spacing.xs);
    m_role->setAlignment(Qt::AlignCenter);
    m_role->setStyleSheet(QStringLiteral("border-radius: 12px; background: %1;")
                              .arg(ThemeColors::css(AppTheme::current().colors.roleChip)));
    column->addWidget(m_role, 0, Qt::AlignHCenter);
    column->addSpacing(AppTheme::current().spacing.xl);
    m_details->setOuterMargins(QMargins(0, 0, 0, 0));
    // The layout installs itself on the card. It has to exist before the first sync(), which takes
    // m_details->layout() and fills it without a null check.
    new QVBoxLayout(m_details);
    m_details->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_details);
    column->addSpacing(AppTheme::current().spacing.xl);
    m_logout->setIconName(QStringLiteral("logout"));
    m_logout->setAccentColor(AppTheme::current().palette.error);
    m_logout->setMinimumHeight(48);
    connect(m_logout, &QAbstractButton::clicked, this, [this] {
        // A click while auth is busy does nothing, so a second sign-out cannot start on top of the
        // first. The task is a member of auth and may outlast this page, so auth is passed along
        // with it, not the page.
        if (auto *auth = provider<AuthProvider>(); auth && !auth->isLoading())
            startDetached(auth->logout(), auth, QStringLiteral("Sign-out"));
    });
    column->addWidget(m_logout);
    column->addStretch(1);

    // With `this` as the receiver, Qt drops both connections when the page is destroyed, so a
    // later notice cannot reach a dead page.
    if (auto *auth = provider<AuthProvider>())
        connect(auth, &Notifier::changed, this, &EduProfileScreen::sync);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, &EduProfileScreen::sync);
    // Neither provider has to send a notice after construction, so the first fill is done here,
    // once all widgets exist.
    sync();
}

void EduProfileScreen::sync()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_bar->setTitle(t.get(u"profile_title"));
    // Whether there is a page to go back to is looked up on each sync().
    if (auto *router = provider<Router>())
        m_bar->setLeading(router->canPop() ? AppBar::Leading::Back : AppBar::Leading::None);
    m_logout->setText(t.get(u"logout"));
    m_logout->setAccessibleName(t.get(u"logout"));
    auto *auth = provider<AuthProvider>();
    m_logout->setEnabled(auth && !auth->isLoading());
    const bool signedIn = auth && auth->user();
    // The user is already in memory, so the state is begun and finished in one step. The phase is
    // checked first so that repeated notices, such as a settings change, do not run it through
    // loading again.
    if (signedIn && m_user.phase() != LoadState::Phase::ready)
        m_user.finish(m_user.begin(), true);
    else if (!signedIn && m_user.phase() != LoadState::Phase::idle)
        m_user.reset();
    // The title and the button are up to date by now; everything below reads the user and must not
    // run without one.
    if (!signedIn)
        return;
    const User &u = *auth->user();
    m_avatar->setInitials(u.initials());
    m_avatar->setAccessibleName(u.displayName());
    m_name->setText(u.displayName());
    m_role->setText(u.role.toUpper());
    // The upper case is for the eye only; assistive tools get the role as it is stored.
    m_role->setAccessibleName(u.role);

    QLayout *rows = m_details->layout();
    // takeAt() removes an item from the layout but deletes neither it nor its widget, so both are
    // deleted here; otherwise the old rows would stay on the card under the new ones.
    while (QLayoutItem *item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rows->addWidget(detailRow(QStringLiteral("alternate_email"), t.get(u"username"), u.username));
    rows->addWidget(detailRow(QStringLiteral("email"), t.get(u"email"), u.email));
    // Optional details get a row only when there is something to show: a missing value and an
    // empty one are both left out, while username and email always have a row.
    if (u.organizationName && !u.organizationName->isEmpty())
        rows->addWidget(detailRow(QStringLiteral("business"), t.get(u"organization"), *u.organizationName));
    if (u.phoneNumber && !u.phoneNumber->isEmpty())
        rows->addWidget(detailRow(QStringLiteral("phone"), t.get(u"phone"), *u.phoneNumber));
}

QStringList EduProfileScreen::rowTexts() const
{
    QStringList out;
    QLayout *rows = m_details->layout();
    // The result is flat, two strings per row in display order: label, value, label, value. It is
    // empty until a user has been shown.
    for (int i = 0; i < rows->count(); ++i)
        if (QWidget *w = rows->itemAt(i)->widget())
            out << w->property("rowText").toStringList();
    return out;
}

QString EduProfileScreen::displayName() const { return m_name->text(); }
