/*
 * Builds the profile page once in the constructor and afterwards only updates its widgets from the
 * auth, profile and settings providers. Auth changes go to syncUser, profile changes to
 * syncProvider, and settings changes to retranslate, which ends in syncUser because some user
 * lines contain translated words. The choices in the two drop-downs live in m_chosenGrade and
 * m_chosenLanguage, not in the widgets, so refilling a list cannot lose them; m_syncing marks such
 * refills. User values enter the form only through resetForm and leave it through saveProfile.
 */
#include "features/profile/screens/profile_screen.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/account_kit.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/avatar_circle.h"
#include "core/widgets/card.h"
#include "core/widgets/drop_down.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/outlined_button.h"
#include "core/widgets/state_view.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"
#include "core/widgets/text_field.h"
#include "core/widgets/theme_picker.h"
#include "features/profile/providers/profile_provider.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using account_kit::InfoRow;

namespace {

// Highest grade offered. The drop-down holds grades 1 to 13 at indexes 0 to 12, so index and grade
// always differ by one.
constexpr int kMaxGrade = 13;

// A card with a title line on top; the body goes into the returned layout.
Card *titledCard(StyledLabel **title, QVBoxLayout **body, int spacing)
{
    // Card and title start without a parent. The title gets one from the layout here, the card
    // when the caller adds it to the page. The title has no text until retranslate sets it.
    auto *card = new Card;
    card->setOuterMargins(QMargins(0, 0, 0, 0));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    *title = new StyledLabel(&TextStyles::titleLarge);
    column->addWidget(*title);
    *body = column;
    return card;
}

} // namespace

QString ProfileScreen::memberSince(const QDateTime &createdAt)
{
    // The date is taken in the time zone the value already carries, with no conversion to local
    // time. 5 March 2024 gives "5/3/2024"; an invalid date gives "0/0/0", since QDate then returns
    // zero for each part.
    const QDate d = createdAt.date();
    return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year());
}

// m_edit, both cards and their titles are missing from this list because they are created in the
// body. They must exist before the retranslate, resetForm and setEditing calls at the end, which
// use them unchecked.
ProfileScreen::ProfileScreen(QWidget *parent)
    : QWidget(parent),
      m_bar(new AppBar),
      m_cancel(new TextButton),
      m_stack(new StateView),
      m_avatar(new AvatarCircle({}, 100)),
      m_name(new StyledLabel(&TextStyles::titleLarge)),
      m_email(new StyledLabel(&TextStyles::bodyMedium)),
      m_gradeLine(new StyledLabel(&TextStyles::bodySmall)),
      m_firstName(new TextField),
      m_lastName(new TextField),
      m_grade(new DropDown),
      m_language(new DropDown),
      m_save(new FilledButton),
      m_username(new InfoRow),
      m_emailRow(new InfoRow),
      m_memberSince(new InfoRow),
      m_appearanceTitle(new StyledLabel(&TextStyles::titleLarge)),
      m_theme(new ThemePicker),
      m_logout(new OutlinedButton)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_bar);
    m_edit = m_bar->addAction(QStringLiteral("edit"), QStringLiteral("Edit Profile"));
    m_bar->addActionWidget(m_cancel);
    connect(m_edit, &QAbstractButton::clicked, this, [this] { setEditing(true); });
    // Leaving edit mode only hides the form, so resetForm is needed to drop what was typed and
    // bring back the user's values.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        setEditing(false);
        resetForm();
    });

    // Body: progress while nobody is signed in, else the form.
    m_stack->bind(&m_user);
    outer->addWidget(m_stack, 1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    QVBoxLayout *column = nullptr;
    // paddedColumn hands back the layout through `column`, which is null until this call;
    // everything below is added to it.
    scroll->setWidget(account_kit::paddedColumn(&column, AppTheme::current().spacing.lg, 720));
    m_stack->setContent(scroll);

    // Header.
    m_avatar->setBackground(AppTheme::current().colors.brand);
    column->addWidget(m_avatar, 0, Qt::AlignHCenter);
    column->addSpacing(AppTheme::current().spacing.md);
    // These labels show account data, so plain text is forced: a name containing "<b>" appears as
    // typed instead of being read as markup. Long values wrap.
    for (StyledLabel *l : {m_name, m_email, m_gradeLine}) {
        l->setAlignment(Qt::AlignCenter);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
    }
    m_email->setPaletteColor(&ThemePalette::mutedText);
    m_gradeLine->setColorOverride(AppTheme::current().colors.subtleText);
    column->addWidget(m_name);
    column->addWidget(m_email);
    column->addSpacing(AppTheme::current().spacing.xs);
    column->addWidget(m_gradeLine);
    column->addSpacing(AppTheme::current().spacing.xxl);

    // Edit form.
    QVBoxLayout *form = nullptr;
    m_editCard = titledCard(&m_editTitle, &form, 16);
    // The message is looked up when the validator runs, so it comes in the language current at
    // that moment.
    m_firstName->setValidator([](const QString &text) {
        return text.isEmpty() ? AppLocalizations::current().get(u"first_name_required") : QString();
    });
    // Submitting either name field saves just like the button does; saveProfile itself turns away
    // a second call while an update runs.
    connect(m_firstName, &TextField::submitted, this,
            [this] { startDetached(saveProfile(), this, QStringLiteral("Profile save")); });
    connect(m_lastName, &TextField::submitted, this,
            [this] { startDetached(saveProfile(), this, QStringLiteral("Profile save")); });
    form->addWidget(m_firstName);
    form->addWidget(m_lastName);
    form->addWidget(m_grade);
    form->addWidget(m_language);
    form->addSpacing(AppTheme::current().spacing.sm);
    form->addWidget(m_save);
    // Only a choice made by the user is recorded. Refills set m_syncing, and index -1 means
    // nothing is selected. Index 6 stores grade 7.
    connect(m_grade, &DropDown::currentIndexChanged, this, [this](int index) {
        if (!m_syncing && index >= 0)
            m_chosenGrade = index + 1;
    });
    // The index refers to m_languageCodes, which syncLanguages replaces before the visible items,
    // so entry and code stay paired.
    connect(m_language, &DropDown::currentIndexChanged, this, [this](int index) {
        if (!m_syncing && index >= 0 && index < m_languageCodes.size())
            m_chosenLanguage = m_languageCodes.at(index);
    });
    connect(m_save, &QAbstractButton::clicked, this,
            [this] { startDetached(saveProfile(), this, QStringLiteral("Profile save")); });
    column->addWidget(m_editCard);

    // Account information.
    QVBoxLayout *info = nullptr;
    m_infoCard = titledCard(&m_infoTitle, &info, 0);
    info->addSpacing(AppTheme::current().spacing.md);
    info->addWidget(m_username);
    info->addWidget(m_emailRow);
    info->addWidget(m_memberSince);
    column->addWidget(m_infoCard);
    column->addSpacing(AppTheme::current().spacing.lg);

    // Appearance.
    auto *appearance = new Card;
    appearance->setOuterMargins(QMargins(0, 0, 0, 0));
    auto *appearanceColumn = new QVBoxLayout(appearance);
    appearanceColumn->setContentsMargins(0, 0, 0, 0);
    appearanceColumn->setSpacing(AppTheme::current().spacing.mdPlus);
    auto *appearanceHeader = new QHBoxLayout;
    appearanceHeader->setSpacing(AppTheme::current().spacing.smPlus);
    auto *palette = new IconLabel(QStringLiteral("palette"), 22);
    palette->setPaletteColor(&ThemePalette::primary);
    appearanceHeader->addWidget(palette);
    appearanceHeader->addWidget(m_appearanceTitle, 1);
    appearanceColumn->addLayout(appearanceHeader);
    appearanceColumn->addWidget(m_theme);
    column->addWidget(appearance);
    column->addSpacing(AppTheme::current().spacing.xxl);

    // Sign-out, without confirmation.
    m_logout->setIconName(QStringLiteral("logout"));
    m_logout->setAccentColor(AppTheme::current().palette.error);
    connect(m_logout, &QAbstractButton::clicked, this,
            [this] { startDetached(logout(), this, QStringLiteral("Sign-out")); });
    column->addWidget(m_logout);
    column->addStretch(1);

    // A provider may be absent, so each lookup is checked. With the screen as receiver, Qt drops
    // these connections when the screen is destroyed.
    if (auto *auth = provider<AuthProvider>())
        connect(auth, &Notifier::changed, this, &ProfileScreen::syncUser);
    if (auto *profile = provider<ProfileProvider>())
        connect(profile, &Notifier::changed, this, &ProfileScreen::syncProvider);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, [this] { retranslate(); });

    // The order matters: retranslate fills the grade list, and only then can resetForm select an
    // entry in it. retranslate also runs syncUser, which gives the page its first user data.
    retranslate();
    resetForm();
    setEditing(false);
}

// Runs at construction and on every settings change. It sets texts on the existing widgets and
// leaves the contents of the name fields alone, so a language change does not disturb typing.
void ProfileScreen::retranslate()
{
    const AppLocalizations &t = AppLocalizations::current();
    m_bar->setTitle(t.get(u"manage_profile"));
    m_cancel->setText(t.get(u"cancel"));
    m_cancel->setAccentColor(AppTheme::current().appBar.foreground); // white on the bar
    m_cancel->setAccessibleName(t.get(u"cancel"));
    m_editTitle->setText(t.get(u"edit_profile"));
    m_firstName->setLabel(t.get(u"first_name"));
    m_lastName->setLabel(t.get(u"last_name"));
    m_grade->setLabel(t.get(u"grade_level"));
    m_grade->setAccessibleName(t.get(u"grade_level"));
    m_language->setLabel(t.get(u"preferred_language"));
    m_language->setAccessibleName(t.get(u"preferred_language"));
    m_save->setText(t.get(u"save"));
    m_save->setAccessibleName(t.get(u"save"));
    m_infoTitle->setText(t.get(u"account_information"));
    m_username->setLabel(t.get(u"username"));
    m_emailRow->setLabel(t.get(u"email"));
    m_memberSince->setLabel(t.get(u"member_since"));
    m_appearanceTitle->setText(t.get(u"appearance"));
    m_logout->setText(t.get(u"logout"));
    m_logout->setAccessibleName(t.get(u"logout"));

    // The grade entries carry the translated word; the choice stays.
    QStringList grades;
    for (int g = 1; g <= kMaxGrade; ++g)
        grades << t.get(u"grade_text") + u' ' + QString::number(g);
    // Replacing the items can move the selection and emit currentIndexChanged. The flag keeps the
    // handler from storing that as the user's choice.
    m_syncing = true;
    m_grade->setItems(grades);
    // Grade 7 selects index 6. A grade outside 1 to 13 selects nothing, but m_chosenGrade keeps
    // the number. The range is checked before the cast, so narrowing to int loses nothing.
    m_grade->setCurrentIndex(m_chosenGrade >= 1 && m_chosenGrade <= kMaxGrade ? int(m_chosenGrade - 1) : -1);
    m_syncing = false;
    syncUser();
}

// Refreshes the header, the account rows and the button states, but not the edit form, so an auth
// notification cannot overwrite typed text.
void ProfileScreen::syncUser()
{
    auto *auth = provider<AuthProvider>();
    const bool signedIn = auth && auth->user();
    // The phase is compared first so that repeated auth changes do not set the same state again.
    // m_user drives the StateView, which switches between progress and content.
    if (signedIn && m_user.phase() != LoadState::Phase::ready)
        m_user.setLoaded(true); // the record is the session's, already read
    else if (!signedIn && m_user.phase() != LoadState::Phase::idle)
        m_user.reset();
    m_edit->setEnabled(signedIn);
    // Sign-out is disabled while the auth provider is busy, which keeps a second click from
    // starting another one.
    m_logout->setEnabled(!auth || !auth->isLoading());
    // Below this point the user is dereferenced. Without one the old texts stay in the widgets,
    // behind the progress view.
    if (!signedIn)
        return;
    const AppLocalizations &t = AppLocalizations::current();
    const User &u = *auth->user();
    m_avatar->setInitials(u.initials());
    m_avatar->setAccessibleName(u.fullName());
    m_name->setText(u.fullName());
    m_email->setText(u.email);
    m_gradeLine->setText(t.get(u"grade_text") + u' ' + QString::number(u.gradeLevel) + u' ' + t.get(u"student_text"));
    m_username->setValue(u.username);
    m_emailRow->setValue(u.email);
    m_memberSince->setValue(memberSince(u.createdAt));
}

// Runs on every profile change, both for the start and end of an update and for a newly loaded
// language list.
void ProfileScreen::syncProvider()
{
    auto *profile = provider<ProfileProvider>();
    m_save->setLoading(profile && profile->isLoading());
    syncLanguages();
}

void ProfileScreen::syncLanguages()
{
    auto *profile = provider<ProfileProvider>();
    QStringList labels;
    QStringList codes;
    if (profile)
        for (const Language &l : profile->languages()) {
            labels << l.label();
            codes << l.shortCode;
        }
    m_syncing = true;
    // The profile provider also notifies when only its loading state changes, so the items are
    // replaced only if something differs. Codes are compared as well as labels, because equal
    // labels may stand for different codes.
    if (codes != m_languageCodes || labels != m_language->items()) {
        m_languageCodes = codes;
        m_language->setItems(labels);
    }
    // A code the list does not (yet) hold leaves the field empty; the choice itself is kept.
    m_language->setCurrentIndex(m_chosenLanguage ? int(m_languageCodes.indexOf(*m_chosenLanguage)) : -1);
    m_syncing = false;
}

// Swaps the edit card with the information card and the edit button with cancel. It touches no
// form values; callers that want them restored call resetForm.
void ProfileScreen::setEditing(bool editing)
{
    m_isEditing = editing;
    m_edit->setVisible(!editing);
    m_cancel->setVisible(editing);
    m_editCard->setVisible(editing);
    m_infoCard->setVisible(!editing);
    if (editing)
        m_firstName->lineEdit()->setFocus();
}

void ProfileScreen::resetForm()
{
    auto *auth = provider<AuthProvider>();
    // Without a user the fields and both choices keep their present values.
    if (auth && auth->user()) {
        const User &u = *auth->user();
        m_firstName->setText(u.firstName);
        m_lastName->setText(u.lastName.value_or(QString()));
        m_chosenGrade = u.gradeLevel;
        m_chosenLanguage = u.languageCode;
    }
    // Clears a message left by an earlier failed validation, which would no longer match the
    // restored name.
    m_firstName->setErrorText({});
    m_syncing = true;
    m_grade->setCurrentIndex(m_chosenGrade >= 1 && m_chosenGrade <= kMaxGrade ? int(m_chosenGrade - 1) : -1);
    m_syncing = false;
    syncProvider();
    // The language list is asked for once the screen has shown its first frame.
    QTimer::singleShot(0, this, [] {
        // The provider is looked up when the timer fires, not when it is set. Since the screen is
        // the timer's context, destroying it first cancels the call.
        if (auto *profile = provider<ProfileProvider>())
            startDetached(profile->loadLanguages(), profile, QStringLiteral("Language list"));
    });
}

QCoro::Task<void> ProfileScreen::saveProfile()
{
    auto *profile = provider<ProfileProvider>();
    // Nothing is sent while an update is running or when the first name fails validation.
    if (!profile || profile->isLoading() || !m_firstName->validate())
        co_return;
    // The screen may be destroyed while the coroutine is suspended, so `self` is checked after
    // each co_await before any member is used.
    QPointer<ProfileScreen> self(this);
    // Copied before the wait: the language applied afterwards is the one that was sent, even if
    // the drop-down changes meanwhile.
    const std::optional<QString> language = m_chosenLanguage;
    const bool saved = co_await profile->updateProfile(m_firstName->text().trimmed(), m_lastName->text().trimmed(),
                                                       m_chosenGrade, language);
    if (!self)
        co_return;
    if (saved) {
        // The interface language follows the saved preference. This comes before the success
        // message, whose text is looked up afterwards.
        if (language)
            if (auto *settings = provider<SettingsProvider>())
                co_await settings->setLanguage(*language);
        if (!self)
            co_return;
        setEditing(false);
        account_kit::notifySuccess(this, AppLocalizations::current().get(u"profile_updated"));
    } else {
        // updateProfile also returns false when there is no user, which need not leave an error
        // text; the general message covers that.
        account_kit::notifyFailure(this, profile->error().value_or(AppLocalizations::current().get(u"update_failed")));
    }
}

QCoro::Task<void> ProfileScreen::logout()
{
    auto *auth = provider<AuthProvider>();
    if (!auth)
        co_return;
    // Signing out may take the screen with it; in that case no navigation is done from here.
    QPointer<ProfileScreen> self(this);
    co_await auth->logout();
    if (self)
        if (auto *router = provider<Router>())
            router->go(routes::login());
}
