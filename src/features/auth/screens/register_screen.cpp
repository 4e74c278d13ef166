/*
 * Builds the registration form, checks it and sends it as one RegisterRequest from a detached
 * coroutine, then goes to the dashboard. As on the sign-in page, AuthProvider's changed signal
 * drives the error box and the loading state through syncSession. The grade picker is the one
 * input with translated entries, so retranslate has to rebuild its list and put the selection
 * back. The constructor relies on that order: the list is filled first, then a grade is chosen.
 */
#include "features/auth/screens/register_screen.h"
#include "core/router/routes.h"
#include "core/state/detached.h"

#include "core/localization/app_localizations.h"
#include "core/router/router.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/drop_down.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/styled_label.h"
#include "core/widgets/text_button.h"
#include "core/widgets/text_field.h"
#include "features/auth/screens/auth_validators.h"
#include "features/auth/widgets/auth_metrics.h"
#include "features/auth/widgets/auth_page_frame.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString tr_(QStringView key) { return AppLocalizations::current().get(key); }

// Turns a one-argument rule into a field validator. The function pointer is copied into the
// closure, and the lookup happens on each call: for registerPassword, "abc" yields the key
// validator_password_min and then its text in the current language. The confirmation rule takes
// two arguments and so cannot be passed here.
TextField::Validator keyed(QString (*rule)(const QString &))
{
    return [rule](const QString &t) {
        const QString key = rule(t);
        return key.isEmpty() ? QString() : tr_(key);
    };
}

// The orange rounded square with the "person_add" mark above the title.
class BadgeMark : public QWidget {
public:
    BadgeMark() { setFixedSize(auth_metrics::register_badge::kSize, auth_metrics::register_badge::kSize); }

protected:
    // Colours are read from the theme on each paint and not stored, so a repaint after a theme
    // change is enough to show the new ones.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::current().palette.secondary);
        p.drawRoundedRect(QRectF(rect()), auth_metrics::register_badge::kRadius, auth_metrics::register_badge::kRadius);
        MaterialIcon::paint(p, QRectF(rect()), QStringLiteral("person_add"), MaterialIcon::Style::Filled,
                            auth_metrics::register_badge::kIcon, AppTheme::current().palette.onSecondary,
                            isRightToLeft());
    }
};

// Puts the two name fields under each other when the window is too narrow for both side by side
// (a phone-wide window), so that they never push the form past its card.
class NarrowStacker : public QObject {
public:
    // The watched widget becomes the parent, so the filter is deleted along with it. The row is
    // only borrowed and must stay alive as long as resize events can arrive.
    NarrowStacker(QBoxLayout *row, QWidget *watched) : QObject(watched), m_row(row)
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast is valid because the constructor installs the filter on a QWidget only. A width
        // of 419 stacks the fields, 420 puts them side by side.
        if (event->type() == QEvent::Resize) {
            const auto direction = static_cast<QWidget *>(watched)->width() < kStackBelow ? QBoxLayout::TopToBottom
                                                                                          : QBoxLayout::LeftToRight;
            if (m_row->direction() != direction)
                m_row->setDirection(direction);
        }
        // Returning false lets the event go on to the watched widget; true would swallow its
        // resize.
        return false;
    }

private:
    // The frame's margins and the card's padding take about 120 px; two fields need 2 x 120 and a gap.
    static constexpr int kStackBelow = 420;
    QBoxLayout *m_row;
};

} // namespace

RegisterScreen::RegisterScreen(QWidget *parent)
    : QWidget(parent),
      m_auth(provider<AuthProvider>()),
      m_title(new StyledLabel(&TextStyles::headlineSmall)),
      m_error(new AuthErrorBox(false, false)),
      m_firstName(new TextField),
      m_lastName(new TextField),
      m_username(new TextField),
      m_email(new TextField),
      m_grade(new DropDown),
      m_password(new TextField),
      m_confirm(new TextField),
      m_submit(new FilledButton),
      m_haveAccount(new StyledLabel(&TextStyles::bodyMedium)),
      m_login(new TextButton)
{
    auto *frame = new AuthPageFrame(450, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    QVBoxLayout *form = frame->cardLayout();

    auto *badge = new BadgeMark;
    form->addWidget(badge, 0, Qt::AlignHCenter);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setPaletteColor(&ThemePalette::primary);
    form->addWidget(m_title);
    form->addWidget(m_error);

    m_firstName->setPrefixIcon(QStringLiteral("badge"));
    m_firstName->setValidator(keyed(auth_validators::firstName));
    auto *names = new QHBoxLayout;
    names->setSpacing(AppTheme::current().spacing.md);
    // Tops in line: an error line under one name makes that field taller, not the other lower.
    names->addWidget(m_firstName, 1, Qt::AlignTop);
    // The last name is optional: it gets no validator and is left out of the validation loops in
    // retranslate and submit.
    names->addWidget(m_lastName, 1, Qt::AlignTop);
    form->addLayout(names);
    // No pointer is kept, since the screen owns the object as its parent. The screen is watched
    // because its width is what the threshold is measured against; the row is a layout, not a
    // widget with events of its own.
    new NarrowStacker(names, this);

    m_username->setPrefixIcon(QStringLiteral("person"));
    m_username->setValidator(keyed(auth_validators::registerUsername));
    form->addWidget(m_username);
    m_email->setPrefixIcon(QStringLiteral("email"));
    m_email->setValidator(keyed(auth_validators::email));
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    form->addWidget(m_email);

    m_grade->setPrefixIcon(QStringLiteral("school"));
    form->addWidget(m_grade);

    m_password->setPrefixIcon(QStringLiteral("lock"));
    m_password->setPasswordToggle(true);
    m_password->setEchoHidden(true);
    m_password->setValidator(keyed(auth_validators::registerPassword));
    form->addWidget(m_password);
    m_confirm->setPrefixIcon(QStringLiteral("lock"));
    m_confirm->setPasswordToggle(true);
    m_confirm->setEchoHidden(true);
    // The password is read when the validator runs, so the comparison uses what the field holds at
    // that moment. Capturing the text here would compare with the empty field of the new form.
    m_confirm->setValidator([this](const QString &t) {
        const QString key = auth_validators::confirmation(t, m_password->text());
        return key.isEmpty() ? QString() : tr_(key);
    });
    form->addWidget(m_confirm);

    // The keyboard action moves through the fields in reading order; the last one submits.
    const QList<TextField *> chain{m_firstName, m_lastName, m_username, m_email};
    // Four fields give three links: first name to last name, last name to user name, user name to
    // email. The target is captured by value because i has moved on by the time the signal fires.
    // The grade picker is not a TextField, so the step to it is connected separately.
    for (int i = 0; i + 1 < chain.size(); ++i)
        connect(chain[i], &TextField::submitted, chain[i + 1], [next = chain[i + 1]] { next->lineEdit()->setFocus(); });
    connect(m_email, &TextField::submitted, m_grade, [this] { m_grade->setFocus(); });
    connect(m_password, &TextField::submitted, m_confirm, [this] { m_confirm->lineEdit()->setFocus(); });
    connect(m_confirm, &TextField::submitted, this, &RegisterScreen::submit);

    m_submit->setMinimumHeight(48);
    connect(m_submit, &QAbstractButton::clicked, this, &RegisterScreen::submit);
    form->addSpacing(AppTheme::current().spacing.xs);
    form->addWidget(m_submit);

    m_haveAccount->setPaletteColor(&ThemePalette::mutedText);
    frame->addSwitchRow(m_haveAccount, m_login, routes::login());

    // With no AuthProvider the form can still be shown and filled in, but submit does nothing.
    if (m_auth)
        connect(m_auth, &Notifier::changed, this, &RegisterScreen::syncSession);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &RegisterScreen::retranslate);
    // This fills the grade picker, so it must run before an index is selected in it.
    retranslate();
    m_grade->setCurrentIndex(4); // grade 5
    syncSession();
    m_firstName->lineEdit()->setFocus();
}

// An unknown name is not reported: it falls through to the confirmation field, as "confirm" itself
// does. The result is therefore never null, and a misspelt name gives the wrong field.
TextField *RegisterScreen::field(const char *name) const
{
    const QLatin1String n(name);
    if (n == QLatin1String("first_name"))
        return m_firstName;
    if (n == QLatin1String("last_name"))
        return m_lastName;
    if (n == QLatin1String("username"))
        return m_username;
    if (n == QLatin1String("email"))
        return m_email;
    if (n == QLatin1String("password"))
        return m_password;
    return m_confirm;
}

// The entries start at grade 1, so index 0 is grade 1 and index 12 is grade 13. With nothing
// selected, an index of -1, the result would be 0.
int RegisterScreen::selectedGrade() const { return m_grade->currentIndex() + 1; }

void RegisterScreen::retranslate()
{
    m_title->setText(tr_(u"register"));
    m_firstName->setLabel(tr_(u"first_name"));
    m_lastName->setLabel(tr_(u"last_name"));
    m_username->setLabel(tr_(u"username"));
    m_email->setLabel(tr_(u"email"));
    m_grade->setLabel(tr_(u"grade_level"));
    // The selection is saved before the list is replaced and restored by position, because the
    // entry texts differ between languages. Index 6 stays grade 7; a negative index, meaning no
    // selection yet, becomes 4, which is grade 5.
    const int current = m_grade->currentIndex();
    QStringList grades;
    for (int g = 1; g <= 13; ++g)
        grades << tr_(u"grade_text") + QLatin1Char(' ') + QString::number(g);
    m_grade->setItems(grades);
    m_grade->setCurrentIndex(current < 0 ? 4 : current);
    m_password->setLabel(tr_(u"password"));
    m_confirm->setLabel(tr_(u"confirm_password"));
    m_submit->setText(tr_(u"register"));
    m_haveAccount->setText(tr_(u"have_account"));
    m_login->setText(tr_(u"login"));
    // Only fields already showing an error are checked again, so changing the language does not
    // mark fields the user has not reached.
    for (TextField *f : {m_firstName, m_username, m_email, m_password, m_confirm})
        if (f->hasError())
            f->validate();
}

void RegisterScreen::syncSession()
{
    if (!m_auth)
        return;
    // A missing error is passed on as an empty string, so the box is also updated when an earlier
    // error has gone.
    m_error->setError(m_auth->error().value_or(QString()));
    m_submit->setLoading(m_auth->isLoading());
}

void RegisterScreen::submit()
{
    // Pressing the button again, or submitting from the last field, has no effect while a request
    // is running.
    if (!m_auth || m_auth->isLoading())
        return;
    // One failure is enough to keep this false: results of true, false, true end as false, since
    // each new result is combined with the earlier ones.
    bool valid = true;
    for (TextField *f : {m_firstName, m_username, m_email, m_password, m_confirm})
        valid = f->validate() && valid; // every field shows its message, not just the first
    if (!valid)
        return;
    // Surrounding spaces are removed from the names, user name and email, but the password goes
    // out exactly as typed, because spaces can be part of it. The confirmation is only compared,
    // not sent.
    RegisterRequest r;
    r.email = m_email->text().trimmed();
    r.firstName = m_firstName->text().trimmed();
    r.lastName = m_lastName->text().trimmed();
    r.username = m_username->text().trimmed();
    r.password = m_password->text();
    r.gradeLevel = selectedGrade();
    // The account gets the language the interface is using now, or "en" when there is no settings
    // provider.
    auto *settings = provider<SettingsProvider>();
    r.languageCode = settings ? settings->languageCode() : QStringLiteral("en");
    // Everything the coroutine needs after the wait is a parameter, including its own copy of the
    // request, because the local r and the lambda object are gone by then. The screen is held by
    // QPointer, so a page closed in the meantime does not navigate.
    auto run = [](QPointer<RegisterScreen> self, AuthProvider *auth, RegisterRequest request) -> QCoro::Task<void> {
        const bool ok = co_await auth->registerUser(request);
        if (ok && self) {
            if (auto *router = provider<Router>())
                router->go(routes::dashboard());
        }
    };
    startDetached(run(QPointer<RegisterScreen>(this), m_auth, r), m_auth, QStringLiteral("Registration"));
}
