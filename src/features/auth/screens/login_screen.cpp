/*
 * Builds the sign-in form and runs the login as a detached coroutine. Submitting validates both
 * fields, hands the texts to AuthProvider and, on success, asks the router for the home route. The
 * error box and the loading state are not set by submit: the provider's changed signal leads to
 * syncSession, which copies them from the provider. Translated texts are set in one place,
 * retranslate, which the constructor calls once and each language change calls again.
 */
#include "features/auth/screens/login_screen.h"
#include "core/router/routes.h"
#include "core/state/detached.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/brand_logo.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"
#include "core/widgets/text_field.h"
#include "features/auth/screens/auth_validators.h"
#include "features/auth/widgets/auth_extras.h"
#include "features/auth/widgets/auth_page_frame.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QString tr_(QStringView key) { return AppLocalizations::current().get(key); }
} // namespace

LoginScreen::LoginScreen(QWidget *parent)
    : QWidget(parent),
      m_auth(provider<AuthProvider>()),
      m_tagline(new StyledLabel(&TextStyles::bodyMedium)),
      m_error(new AuthErrorBox(true, true)),
      m_username(new TextField),
      m_password(new TextField),
      m_submit(new FilledButton),
      m_noAccount(new StyledLabel(&TextStyles::bodyMedium)),
      m_register(new TextButton)
{
    auto *frame = new AuthPageFrame(400, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // The widgets created above without a parent get one when they are added to a layout, so no
    // destructor has to delete them.
    QVBoxLayout *form = frame->cardLayout();

    auto *logo = new QLabel;
    logo->setAlignment(Qt::AlignCenter);
    logo->setAccessibleName(QStringLiteral("Velmora"));
    // The pixmap is rendered for one theme, so it has to be made again on each theme change. The
    // first call is needed because the signal reports only later changes. Using logo as the
    // connection's context ends the connection when the label is destroyed.
    auto paintLogo = [logo] { logo->setPixmap(brand::logo(64, AppTheme::isDark(), logo->devicePixelRatioF())); };
    paintLogo();
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, logo, paintLogo);
    form->addWidget(logo);

    m_tagline->setAlignment(Qt::AlignCenter);
    m_tagline->setWordWrap(true);
    m_tagline->setPaletteColor(&ThemePalette::mutedText);
    form->addWidget(m_tagline);
    form->addWidget(m_error);

    m_username->setPrefixIcon(QStringLiteral("person"));
    // An empty result means the text passes. The key is translated inside the validator, so
    // calling validate() again after a language change gives the message in the new language.
    m_username->setValidator([](const QString &t) {
        const QString key = auth_validators::signInUsername(t);
        return key.isEmpty() ? QString() : tr_(key);
    });
    m_password->setPrefixIcon(QStringLiteral("lock"));
    m_password->setPasswordToggle(true);
    m_password->setEchoHidden(true);
    m_password->setValidator([](const QString &t) {
        const QString key = auth_validators::signInPassword(t);
        return key.isEmpty() ? QString() : tr_(key);
    });
    form->addWidget(m_username);
    form->addWidget(m_password);
    connect(m_username, &TextField::submitted, m_password, [this] { m_password->lineEdit()->setFocus(); });
    connect(m_password, &TextField::submitted, this, &LoginScreen::submit);

    m_submit->setMinimumHeight(48);
    connect(m_submit, &QAbstractButton::clicked, this, &LoginScreen::submit);
    form->addSpacing(AppTheme::current().spacing.xs);
    form->addWidget(m_submit);

    m_noAccount->setPaletteColor(&ThemePalette::mutedText);
    frame->addSwitchRow(m_noAccount, m_register, routes::registration());
    form->addWidget(new AppVersionLabel);

    // Qt links two widgets in the tab chain only if they share a window, so this comes after both
    // fields and both buttons have been placed in the form.
    setTabOrder(m_username->lineEdit(), m_password->lineEdit());
    setTabOrder(m_password->lineEdit(), m_submit);
    setTabOrder(m_submit, m_register);

    // Without a provider the page still builds, but syncSession and submit return at once.
    if (m_auth)
        connect(m_auth, &Notifier::changed, this, &LoginScreen::syncSession);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &LoginScreen::retranslate);
    // Both calls set the first state by hand, because the connections above fire only on later
    // changes. A login already running or an error already stored therefore shows as soon as the
    // page opens.
    retranslate();
    syncSession();
    m_username->lineEdit()->setFocus();
}

void LoginScreen::retranslate()
{
    m_tagline->setText(tr_(u"tagline_login"));
    m_username->setLabel(tr_(u"username"));
    m_password->setLabel(tr_(u"password"));
    m_submit->setText(tr_(u"login"));
    m_noAccount->setText(tr_(u"no_account"));
    m_register->setText(tr_(u"register"));
    // A message already showing follows the new language too.
    if (m_username->hasError())
        m_username->validate();
    if (m_password->hasError())
        m_password->validate();
}

void LoginScreen::syncSession()
{
    if (!m_auth)
        return;
    m_error->setError(m_auth->error().value_or(QString()));
    m_submit->setLoading(m_auth->isLoading());
}

void LoginScreen::submit()
{
    // The button and the password field's submitted signal both lead here; this test ignores a
    // second request while one is running.
    if (!m_auth || m_auth->isLoading())
        return;
    // Both results are taken before the test so that two empty fields show two messages; joining
    // the calls with && would skip the second.
    const bool userOk = m_username->validate();
    const bool passwordOk = m_password->validate();
    if (!userOk || !passwordOk)
        return;
    QPointer<LoginScreen> self(this);
    AuthProvider *auth = m_auth;
    // The lambda captures nothing on purpose. A coroutine copies its parameters into its own
    // frame, while captures would stay in the closure object, which is gone once submit returns
    // and the login is still waiting.
    auto run = [](QPointer<LoginScreen> self, AuthProvider *auth, QString user, QString password) -> QCoro::Task<void> {
        const bool ok = co_await auth->login(user, password);
        // The page may have been destroyed during the wait, in which case self is null and no
        // navigation takes place.
        if (ok && self) {
            if (auto *router = provider<Router>())
                router->go(auth->roleHome());
        }
    };
    startDetached(run(self, auth, m_username->text().trimmed(), m_password->text()), auth, QStringLiteral("Sign-in"));
}
