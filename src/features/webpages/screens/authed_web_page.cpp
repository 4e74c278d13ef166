/*
 * Hosts a web view under an app bar and drives it through one load state. The constructor builds
 * the frame and starts the cookie step; prepareCookie then leads to becomeReady, directly or from
 * the module's callback, and only there is the view created and the address loaded. From then on
 * the view reports back through hooks for progress, finished loads, navigation and crashes. Header
 * button, F5 and the body's retry all end in reloadPage.
 */
#include "features/webpages/screens/authed_web_page.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/settings/settings_provider.h"
#include "core/state/session_scope.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/state_view.h"
#include "core/widgets/web_module.h"
#include "features/webpages/providers/web_session.h"

#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AuthedWebPage::AuthedWebPage(QString url, QString title, std::optional<QString> exitPath,
                             std::optional<QString> injectCss, QWidget *parent)
    : QWidget(parent),
      m_url(std::move(url)),
      m_title(std::move(title)),
      m_exitPath(std::move(exitPath)),
      m_injectCss(std::move(injectCss)),
      m_header(new AppBar(m_title, this)),
      m_reload(m_header->addAction(u"refresh"_s, {})),
      m_progressBar(new LinearProgress(this)),
      m_body(new StateView(this)),
      m_content(new QWidget(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Back);
    // With an exit path the back button always goes there; without one it follows the router's own
    // way back.
    connect(m_header, &AppBar::leadingClicked, this, [this] {
        if (m_exitPath) {
            exit();
        } else if (auto *router = provider<Router>()) {
            AppRouter::back(*router);
        }
    });
    connect(m_reload, &QAbstractButton::clicked, this, &AuthedWebPage::reloadPage);
    column->addWidget(m_header);
    column->addWidget(m_body, 1);

    auto *contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    m_progressBar->setBarHeight(3);
    contentColumn->addWidget(m_progressBar);
    m_body->setContent(m_content);
    m_body->setKeyboardReloadEnabled(false); // the page's own F5 below
    m_body->bind(&m_page);
    connect(m_body, &StateView::reloadRequested, this, &AuthedWebPage::reloadPage);

    auto *f5 = new QShortcut(QKeySequence::Refresh, this, this, &AuthedWebPage::reloadPage);
    // F5 acts only while the focus is in this page or one of its children, so it does not take the
    // key from other widgets of the window.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &AuthedWebPage::retranslate);
    retranslate();
    setAccessibleName(m_title);
    // Comes last because prepareCookie may call becomeReady before it returns, and that needs the
    // header, body and content already wired.
    m_page.begin();
    prepareCookie();
}

// m_view is a plain pointer; the QPointer to its widget turns null when the widget is destroyed,
// and so tells whether m_view may still be used.
web::View *AuthedWebPage::view() const { return m_viewWidget ? m_view : nullptr; }

bool AuthedWebPage::isExitUrl(const std::optional<QUrl> &address)
{
    if (!address)
        return false;
    // path() leaves out the query, so "/login?next=x" counts as an exit, while "/login/reset" does
    // not. A missing address is never one.
    const QString path = address->path();
    return path == "/dashboard"_L1 || path == "/login"_L1 || path == "/"_L1;
}

QString AuthedWebPage::injectionScript(const QString &css) { return web_session::styleInjectionScript(css); }

// Each branch ends in becomeReady, also when there is no module or no cookie, so the page does not
// stay in its loading state.
void AuthedWebPage::prepareCookie()
{
    web::Module *module = web::module();
    const std::optional<web_session::Cookie> cookie = web_session::currentCookie();
    if (!module) {
        becomeReady();
        return;
    }
    if (!cookie) {
        // No session to carry over: nothing of an earlier one stays in the view's store either.
        module->clearCookies();
        becomeReady();
        return;
    }
    // The answer may come after the page has been closed; the guarded pointer makes it do nothing
    // then. An error is only logged, and the address is loaded all the same.
    QPointer<AuthedWebPage> self(this);
    module->setCookie(cookie->name, cookie->value, QUrl(AppConfig::serverOrigin()), [self](const QString &error) {
        if (!error.isEmpty())
            qCDebug(lcWeb).noquote() << "Cookie injection failed: " + error;
        if (self)
            self->becomeReady();
    });
}

// Leaves the loading state either with a view that has begun to load or, without a web module,
// with the module's error text and no retry button.
void AuthedWebPage::becomeReady()
{
    m_isReady = true;
    QString error;
    web::Module *module = web::module(&error);
    if (!module) {
        // Nothing to retry: the program runs without its web module.
        m_body->errorView()->retryButton()->hide();
        m_page.fail(m_page.begin(), error);
        return;
    }
    QPointer<AuthedWebPage> self(this);
    web::ViewHooks hooks;
    hooks.progress = [self](int percent) {
        if (!self)
            return;
        // 45 percent becomes 0.45 and shows the bar, 100 becomes 1 and hides it. A value of 0 is
        // handed on as -1, the same value the bar gets before the load starts.
        self->m_progress = percent / 100.0;
        self->m_progressBar->setVisible(self->m_progress < 1);
        self->m_progressBar->setValue(self->m_progress > 0 ? self->m_progress : -1);
    };
    // Runs after each load the view reports, because a new document does not keep the style
    // element of the one before. The flag is ignored.
    hooks.loaded = [self](bool) {
        if (self && self->m_injectCss)
            if (web::View *v = self->view())
                v->runJavaScript(injectionScript(*self->m_injectCss));
    };
    // Returning false stops the navigation. That happens only for an exit address on a page with
    // an exit path; without one, "/dashboard" opens inside the view like any other address.
    hooks.acceptNavigation = [self](const QUrl &url) {
        if (!self || !self->m_exitPath || !isExitUrl(url))
            return true;
        self->exit();
        return false;
    };
    hooks.crashed = [self] {
        if (self)
            self->showCrash();
    };
    m_view = module->createView(m_content, QUrl(AppConfig::serverOrigin()), std::move(hooks));
    m_viewWidget = m_view->widget();
    m_viewWidget->setAccessibleName(m_title);
    m_content->layout()->addWidget(m_viewWidget);
    m_progressBar->setValue(-1);
    m_page.finish(m_page.begin(), true);
    // Loading starts last, when the hooks are in place and the widget sits in the layout.
    m_view->load(QUrl(m_url));
}

void AuthedWebPage::exit()
{
    // Deferred: the view that asked must not be destroyed inside its own navigation callback.
    QPointer<AuthedWebPage> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->m_exitPath)
                if (auto *router = provider<Router>())
                    router->go(*self->m_exitPath);
        },
        Qt::QueuedConnection);
}

// Does nothing before the view exists. Finishing a new load step replaces a crash error with the
// content again, and clearing the flag keeps a later language change from bringing that error
// back.
void AuthedWebPage::reloadPage()
{
    if (web::View *v = view()) {
        m_crashed = false;
        m_page.finish(m_page.begin(), true);
        v->reload();
    }
}

void AuthedWebPage::showCrash()
{
    // Remembered so that retranslate can raise the error again with its text in the new language.
    m_crashed = true;
    m_page.fail(m_page.begin(), AppLocalizations::current().get(u"web_page_crashed"));
}

void AuthedWebPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_reload->setToolTip(texts.get(u"web_page_reload"));
    m_reload->setAccessibleName(texts.get(u"web_page_reload"));
    m_body->setRetryText(texts.get(u"web_page_reload"));
    if (m_crashed)
        showCrash();
    // Only a page with an exit path renames the back button, since only there does it lead to a
    // fixed place.
    if (QAbstractButton *back = m_header->leadingButton(); back && m_exitPath) {
        back->setToolTip(texts.get(u"back_to_dashboard"));
        back->setAccessibleName(texts.get(u"back_to_dashboard"));
    }
}
