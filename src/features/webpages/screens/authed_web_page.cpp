#include "features/webpages/screens/authed_web_page.h"

#include "core/config/app_config.h"
#include "core/json/json.h"
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/router/app_router.h"
#include "core/router/router.h"
#include "core/services/api_service.h"
#include "core/state/provider_registry.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/web_module.h"
#include "features/settings/providers/settings_provider.h"

#include <QKeySequence>
#include <QShortcut>
#include <QStackedLayout>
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
      m_body(new QStackedLayout),
      m_content(new QWidget(this)),
      m_crashMessage(new ErrorState({}, {}, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header->setLeading(AppBar::Leading::Back);
    connect(m_header, &AppBar::leadingClicked, this, [this] {
        if (m_exitPath) {
            exit();
        } else if (auto *router = provider<Router>()) {
            AppRouter::back(*router);
        }
    });
    connect(m_reload, &QAbstractButton::clicked, this, &AuthedWebPage::reloadPage);
    column->addWidget(m_header);
    column->addLayout(m_body, 1);

    m_body->addWidget(new LoadingState(this));
    auto *contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    m_progressBar->setBarHeight(3);
    contentColumn->addWidget(m_progressBar);
    m_body->addWidget(m_content);
    m_body->addWidget(m_crashMessage);
    connect(m_crashMessage, &ErrorState::retryRequested, this, &AuthedWebPage::reloadPage);

    auto *f5 = new QShortcut(QKeySequence::Refresh, this, this, &AuthedWebPage::reloadPage);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, &AuthedWebPage::retranslate);
    retranslate();
    setAccessibleName(m_title);
    prepareCookie();
}

web::View *AuthedWebPage::view() const { return m_viewWidget ? m_view : nullptr; }

bool AuthedWebPage::isExitUrl(const std::optional<QUrl> &address)
{
    if (!address)
        return false;
    const QString path = address->path();
    return path == "/dashboard"_L1 || path == "/login"_L1 || path == "/"_L1;
}

QString AuthedWebPage::injectionScript(const QString &css)
{
    const QString literal = QString::fromStdString(vjson::serialize(vjson::Value(vjson::fromQString(css))));
    return u"(function() { var s = document.createElement('style'); s.textContent = "_s + literal
        + u"; document.head.appendChild(s); })();"_s;
}

void AuthedWebPage::prepareCookie()
{
    web::Module *module = web::module();
    const std::optional<QString> &cookie = apiService().cookie();
    if (!module) {
        becomeReady();
        return;
    }
    if (!cookie || !cookie->contains(u'=')) {
        // No session to carry over: nothing of an earlier one stays in the view's store either.
        module->clearCookies();
        becomeReady();
        return;
    }
    const qsizetype eq = cookie->indexOf(u'=');
    QPointer<AuthedWebPage> self(this);
    module->setCookie(cookie->left(eq), cookie->mid(eq + 1), QUrl(AppConfig::serverOrigin()),
                      [self](const QString &error) {
                          if (!error.isEmpty())
                              qCDebug(lcWeb).noquote() << "Cookie injection failed: " + error;
                          if (self)
                              self->becomeReady();
                      });
}

void AuthedWebPage::becomeReady()
{
    m_isReady = true;
    QString error;
    web::Module *module = web::module(&error);
    if (!module) {
        auto *message = new ErrorState(error, {}, m_content);
        message->retryButton()->hide();
        m_content->layout()->addWidget(message);
        m_progressBar->hide();
        m_body->setCurrentWidget(m_content);
        return;
    }
    QPointer<AuthedWebPage> self(this);
    web::ViewHooks hooks;
    hooks.progress = [self](int percent) {
        if (!self)
            return;
        self->m_progress = percent / 100.0;
        self->m_progressBar->setVisible(self->m_progress < 1);
        self->m_progressBar->setValue(self->m_progress > 0 ? self->m_progress : -1);
    };
    hooks.loaded = [self](bool) {
        if (self && self->m_injectCss)
            if (web::View *v = self->view())
                v->runJavaScript(injectionScript(*self->m_injectCss));
    };
    hooks.acceptNavigation = [self](const QUrl &url) {
        if (!self || !self->m_exitPath || !isExitUrl(url))
            return true;
        self->exit();
        return false;
    };
    hooks.crashed = [self] {
        if (self)
            self->m_body->setCurrentWidget(self->m_crashMessage);
    };
    m_view = module->createView(m_content, QUrl(AppConfig::serverOrigin()), std::move(hooks));
    m_viewWidget = m_view->widget();
    m_viewWidget->setAccessibleName(m_title);
    m_content->layout()->addWidget(m_viewWidget);
    m_progressBar->setValue(-1);
    m_body->setCurrentWidget(m_content);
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

void AuthedWebPage::reloadPage()
{
    if (web::View *v = view()) {
        m_body->setCurrentWidget(m_content);
        v->reload();
    }
}

void AuthedWebPage::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_reload->setToolTip(texts.get(u"web_page_reload"));
    m_reload->setAccessibleName(texts.get(u"web_page_reload"));
    m_crashMessage->setMessage(texts.get(u"web_page_crashed"));
    m_crashMessage->setRetryText(texts.get(u"web_page_reload"));
    if (QAbstractButton *back = m_header->leadingButton(); back && m_exitPath) {
        back->setToolTip(texts.get(u"back_to_dashboard"));
        back->setAccessibleName(texts.get(u"back_to_dashboard"));
    }
}
