/*
 * Shows one HTML text in a web view made by a loadable module, stacked with a message that takes
 * its place when there is no page to show. The constructor, setHtml() and reloadPage() load m_html
 * against m_baseUrl, and the engine's events come back through hooks to the owner's callbacks.
 * After construction the engine is reached through view(), which can be null, so each caller
 * checks it.
 */
#include "core/widgets/content_web_view.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/widgets/error_state.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/web_module.h"

#include <QKeySequence>
#include <QShortcut>
#include <QStackedLayout>

#include <algorithm>
#include <cmath>

ContentWebView::ContentWebView(QString html, QString baseUrl, std::function<void(double)> onProgress,
                               std::function<void()> onLoaded, QWidget *parent)
    : QWidget(parent),
      m_html(std::move(html)),
      m_baseUrl(std::move(baseUrl)),
      m_onProgress(std::move(onProgress)),
      m_onLoaded(std::move(onLoaded)),
      m_stack(new QStackedLayout(this)),
      m_message(new ErrorState({}, {}, this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    QString error;
    web::Module *module = web::module(&error);
    if (module) {
        // A QPointer reads null once this widget is destroyed, so a hook called late does nothing.
        QPointer<ContentWebView> self(this);
        web::ViewHooks hooks;
        hooks.progress = [self](int percent) {
            if (self && self->m_onProgress)
                self->m_onProgress(percent / 100.0);
        };
        // The flag is ignored: the owner hears that loading ended, whichever value came with it.
        hooks.loaded = [self](bool) {
            if (self && self->m_onLoaded)
                self->m_onLoaded();
        };
        hooks.crashed = [self] {
            if (self)
                self->showCrashMessage();
        };
        m_view = module->createView(this, QUrl(AppConfig::serverOrigin()), std::move(hooks));
        m_viewWidget = m_view->widget();
        // The first widget added to a stacked layout becomes current, so the page stays in front
        // until something switches to the message.
        m_stack->addWidget(m_viewWidget);
        m_viewWidget->setAccessibleName(AppLocalizations::current().get(u"lesson"));
        m_view->setHtml(m_html, QUrl(m_baseUrl));
    }
    m_stack->addWidget(m_message);
    connect(m_message, &ErrorState::retryRequested, this, &ContentWebView::reloadPage);
    if (!module) {
        m_message->setMessage(error);
        m_message->retryButton()->hide();
        m_stack->setCurrentWidget(m_message);
        // No page will ever load: the owner's wait for one ends now, not never.
        reportNoPage();
    }
    retranslate();

    auto zoomKey = [this](const QKeySequence &keys, auto action) {
        auto *shortcut = new QShortcut(keys, this, action);
        // The keys act only while focus is in this widget or a child of it, so two views in one
        // window don't compete for them.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    };
    zoomKey(QKeySequence::ZoomIn, [this] { zoomBy(1); });
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { zoomBy(1); });
    zoomKey(QKeySequence::ZoomOut, [this] { zoomBy(-1); });
    zoomKey(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { resetZoom(); });
}

void ContentWebView::prepare(const QString &baseUrl)
{
    if (web::Module *module = web::module())
        module->prepare(QUrl(baseUrl));
}

// m_view is a plain pointer and can't show that its target is gone; the QPointer to its widget
// can, so that one decides.
web::View *ContentWebView::view() const { return m_viewWidget ? m_view : nullptr; }

void ContentWebView::setHtml(const QString &html)
{
    // An unchanged text returns before any load or report, so m_onLoaded is not called for it.
    if (html == m_html)
        return;
    m_html = html;
    if (web::View *v = view())
        v->setHtml(m_html, QUrl(m_baseUrl));
    else
        reportNoPage();
}

void ContentWebView::reportNoPage()
{
    // Deferred: the owner is usually still inside the call that made or fed this view.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_onLoaded)
                m_onLoaded();
        },
        Qt::QueuedConnection);
}

void ContentWebView::reloadPage()
{
    web::View *v = view();
    if (!v)
        return;
    // After a crash the message is in front, so the page has to be made current again.
    m_stack->setCurrentWidget(m_viewWidget);
    v->setHtml(m_html, QUrl(m_baseUrl));
}

void ContentWebView::zoomBy(int steps)
{
    // Rounding to one decimal stops repeated steps of 0.1 from drifting. From 1.0 one step up
    // gives 1.1; at 3.0 it gives 3.1, which is clamped back to 3.0.
    if (web::View *v = view())
        v->setZoomFactor(std::clamp(std::round((v->zoomFactor() + 0.1 * steps) * 10) / 10, kMinZoom, kMaxZoom));
}

void ContentWebView::resetZoom()
{
    if (web::View *v = view())
        v->setZoomFactor(1.0);
}

void ContentWebView::showCrashMessage()
{
    retranslate();
    m_message->retryButton()->show();
    m_stack->setCurrentWidget(m_message);
}

void ContentWebView::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    // When the module failed to load, the message already holds that error, and the constructor
    // calls this afterwards; the crash text must not replace it.
    if (view())
        m_message->setMessage(texts.get(u"web_page_crashed"));
    m_message->setRetryText(texts.get(u"web_page_reload"));
}
