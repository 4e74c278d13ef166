/*
 * Fetches a topic's content, turns it into an HTML document and shows it in a web view between a
 * header and a bar with two buttons. Loading writes its outcome into the title, error, document
 * and loading members, and render() brings the widgets in line with them, so each state change is
 * followed by a render(). The web view reports progress and the end of loading through callbacks
 * that do the same. Overlapping loads are told apart by tickets, and only the latest may change
 * the state after its request.
 */
#include "features/topics/screens/topic_viewer_screen.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/services/api_service.h"
#include "core/state/detached.h"
#include "core/state/provider_registry.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/loading_state.h"
#include "core/widgets/styled_label.h"
#include "features/auth/providers/auth_provider.h"
#include "features/settings/providers/settings_provider.h"
#include "features/topics/screens/topic_page.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These colours are fixed: applyTheme() does not touch them, so they are the same in each theme.
const QColor kTrackColor(0xFFE5E7EB);
const QColor kBarColor(0xFF0F4376);
const QColor kTestsColor(0xFF0F4376);
const QColor kTutorColor(0xFF9C27B0);

} // namespace

// Members are initialised in the order the class declares them, and some need an earlier one:
// m_refresh comes from m_header, the error widgets have m_errorView as parent, and the two lower
// buttons have m_bottomBar.
TopicViewerScreen::TopicViewerScreen(qint64 nodeId, QWidget *parent)
    : QWidget(parent),
      m_nodeId(nodeId),
      m_header(new AppBar(this)),
      m_refresh(m_header->addAction(u"refresh"_s, {})),
      m_progressBar(new LinearProgress(this)),
      m_main(new QStackedLayout),
      m_errorView(new QWidget(this)),
      m_errorTitle(new StyledLabel(&TextStyles::titleLarge, u"Failed to load content"_s, m_errorView)),
      m_errorText(new StyledLabel(&TextStyles::bodyMedium, {}, m_errorView)),
      m_retry(new FilledButton({}, m_errorView)),
      m_spinner(new LoadingState(this)),
      m_bottomBar(new QWidget(this)),
      m_tests(new FilledButton({}, m_bottomBar)),
      m_tutor(new FilledButton({}, m_bottomBar))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header->setLeading(AppBar::Leading::Back);
    connect(m_header, &AppBar::leadingClicked, this, [] {
        // Back always leads to the dashboard, whatever screen opened the lesson.
        if (auto *router = provider<Router>())
            router->go(routes::dashboard());
    });
    connect(m_refresh, &QAbstractButton::clicked, this,
            [this] { startDetached(reload(), this, u"Reloading the topic"_s); });
    column->addWidget(m_header);

    m_progressBar->setColors(kBarColor, kTrackColor);
    m_progressBar->setBarHeight(3);
    column->addWidget(m_progressBar);

    auto *errorColumn = new QVBoxLayout(m_errorView);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->setSpacing(12);
    errorColumn->addStretch(1);
    auto *errorIcon = new IconLabel(u"error_outline"_s, 64, m_errorView);
    errorIcon->setPaletteColor(&ThemePalette::error);
    errorColumn->addWidget(errorIcon, 0, Qt::AlignHCenter);
    m_errorTitle->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorTitle);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    // Error text can contain anything, so it is shown as plain text and characters such as < are
    // not taken for markup.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setPaletteColor(&ThemePalette::mutedText);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorColumn->addWidget(m_errorText);
    m_retry->setIconName(u"refresh"_s);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    connect(m_retry, &QAbstractButton::clicked, this,
            [this] { startDetached(reload(), this, u"Reloading the topic"_s); });

    // The stack starts with the error view and the spinner; render() adds the web view once there
    // is a document.
    m_main->addWidget(m_errorView);
    m_main->addWidget(m_spinner);
    column->addLayout(m_main, 1);

    auto *bottomRow = new QHBoxLayout(m_bottomBar);
    bottomRow->setContentsMargins(16, 12, 16, 12);
    bottomRow->setSpacing(12);
    m_tests->setIconName(u"quiz"_s);
    m_tests->setAccentColor(kTestsColor, Qt::white);
    m_tutor->setIconName(u"auto_awesome"_s);
    m_tutor->setAccentColor(kTutorColor, Qt::white);
    for (FilledButton *b : {m_tests, m_tutor}) {
        b->setMinimumHeight(48);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Equal stretch factors share the row's width between the two buttons.
        bottomRow->addWidget(b, 1);
    }
    connect(m_tests, &QAbstractButton::clicked, this, &TopicViewerScreen::openTests);
    connect(m_tutor, &QAbstractButton::clicked, this, &TopicViewerScreen::openAiTutor);
    // A plain child widget does not paint its Window colour by itself; without this the surface
    // colour set in applyTheme() would not show.
    m_bottomBar->setAutoFillBackground(true);
    auto *shadow = new QGraphicsDropShadowEffect(m_bottomBar);
    shadow->setBlurRadius(12);
    // The shadow is moved up, since the content it should set the bar apart from lies above.
    shadow->setOffset(0, -2);
    shadow->setColor(QColor(0, 0, 0, 40));
    m_bottomBar->setGraphicsEffect(shadow);
    column->addWidget(m_bottomBar);

    auto *f5 = new QShortcut(QKeySequence::Refresh, this,
                             [this] { startDetached(reload(), this, u"Reloading the topic"_s); });
    // The shortcut works only while the focus is in this screen or its children; the default
    // context would cover the whole window.
    f5->setContext(Qt::WidgetWithChildrenShortcut);

    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &Notifier::changed, this, &TopicViewerScreen::retranslate);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &TopicViewerScreen::applyTheme);
    // Texts and colours are set once by hand, because the two signals connected above report only
    // later changes.
    retranslate();
    applyTheme();
    render();
    startDetached(loadTopicContent(), this, u"Loading the topic"_s);
    // While the content is on its way, the web view's module loads and a page's render process
    // starts: most of the time a first lesson takes happens before its text is in hand.
    QTimer::singleShot(0, this, [] { ContentWebView::prepare(AppConfig::topicPageBaseUrl()); });
}

// The result goes into the document when a load builds it. A later language change reaches the
// buttons through retranslate(), but the HTML page keeps its language until the next load.
QString TopicViewerScreen::pageLanguage()
{
    if (auto *auth = provider<AuthProvider>(); auth && auth->user())
        return auth->user()->languageCode;
    if (auto *settings = provider<SettingsProvider>())
        return settings->languageCode();
    return u"en"_s;
}

QCoro::Task<void> TopicViewerScreen::loadTopicContent()
{
    // Each load takes a new ticket before it waits. If F5 starts a second load while the first
    // waits for the server, the first finds its ticket outdated and returns without touching the
    // state, whichever reply comes first.
    const LatestGuard::Ticket ticket = m_latest.next();
    QPointer<TopicViewerScreen> self(this);
    m_isLoading = true;
    m_error.reset();
    render();
    try {
        const vjson::Value body = co_await apiService().get(AppConfig::topicContentUrl(m_nodeId));
        // The screen may have been destroyed during the request, so self is tested before the
        // member m_latest is read.
        if (!self || !m_latest.isCurrent(ticket))
            co_return;
        topic_page::Content content = topic_page::parse(body);
        QString html
            = topic_page::buildHtmlDocument(content.node, content.blocks, pageLanguage(), AppConfig::serverOrigin());
        // The members are set only after parsing and building have succeeded; if either throws,
        // the previous title and document stay.
        m_title = content.title;
        m_htmlDocument = std::move(html);
        // Loading ends with the web view's end-of-load report.
        render();
    } catch (const std::exception &e) {
        // An outdated load must not report its failure either, or it would cover the result of the
        // newer one.
        if (!self || !m_latest.isCurrent(ticket))
            co_return;
        // No document was handed over, so no end-of-load report from the web view will clear the
        // flag; it is done here.
        m_isLoading = false;
        m_error = errorText(e);
        render();
        qCDebug(lcLearning).noquote() << "Error loading topic: " + *m_error;
    }
}

// The refresh button, the retry button and the shortcut all come here; starting it during a
// running load is fine, as the ticket drops the older one.
QCoro::Task<void> TopicViewerScreen::reload() { co_await loadTopicContent(); }

void TopicViewerScreen::openTests()
{
    if (auto *router = provider<Router>())
        startDetached(router->push(routes::topicTests(m_nodeId)), this, u"Opening the tests"_s);
}

void TopicViewerScreen::openAiTutor()
{
    // Until a load has delivered the title, the tutor is opened with "Topic" in its place.
    if (auto *router = provider<Router>())
        startDetached(router->push(routes::aiTutor(m_nodeId, m_title.value_or(u"Topic"_s))), this,
                      u"Opening the AI tutor"_s);
}

void TopicViewerScreen::render()
{
    const AppLocalizations &texts = AppLocalizations::current();
    // The title key is not in the tables: until the title is known the key itself shows.
    m_header->setTitle(m_title.value_or(texts.get(u"topic_viewer")));
    m_progressBar->setVisible(m_isLoading);
    // While m_progress is still 0, the bar is given -1 instead.
    m_progressBar->setValue(m_progress > 0 ? m_progress : -1);

    if (m_htmlDocument && !m_webView) {
        // The callbacks hold a guarded pointer and test it on each call, so a report that arrives
        // after the screen is destroyed does nothing.
        QPointer<TopicViewerScreen> self(this);
        m_webView = new ContentWebView(
            *m_htmlDocument, AppConfig::topicPageBaseUrl(),
            [self](double p) {
                if (!self)
                    return;
                self->m_progress = p;
                self->render();
            },
            [self] {
                if (!self)
                    return;
                self->m_isLoading = false;
                self->render();
            },
            this);
        m_main->addWidget(m_webView);
    } else if (m_htmlDocument && m_webView) {
        m_webView->setHtml(*m_htmlDocument);
    }

    // The error comes first, even when an earlier document is still held. A retry clears m_error,
    // so that earlier page is shown again while the new load runs; with no document yet, the
    // spinner is shown.
    if (m_error) {
        m_errorText->setText(*m_error);
        m_main->setCurrentWidget(m_errorView);
    } else if (!m_htmlDocument) {
        m_main->setCurrentWidget(m_spinner);
    } else {
        m_main->setCurrentWidget(m_webView);
    }
}

void TopicViewerScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_refresh->setToolTip(texts.get(u"refresh_text"));
    m_refresh->setAccessibleName(texts.get(u"refresh_text"));
    m_retry->setText(texts.get(u"retry"));
    m_tests->setText(texts.get(u"tests"));
    m_tutor->setText(texts.get(u"ai_tutor"));
    for (FilledButton *b : {m_retry, m_tests, m_tutor})
        b->setAccessibleName(b->text());
    // The header's fallback title is also a translated text, and it is set in render().
    render();
}

void TopicViewerScreen::applyTheme()
{
    QPalette p = m_bottomBar->palette();
    p.setColor(QPalette::Window, AppTheme::current().palette.surface);
    m_bottomBar->setPalette(p);
    QPalette own = palette();
    own.setColor(QPalette::Window, AppTheme::current().palette.background);
    setPalette(own);
    setAutoFillBackground(true);
}
