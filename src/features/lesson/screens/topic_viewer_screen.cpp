/*
 * Shows one topic's lesson: fetches its content, turns it into an HTML document and keeps the
 * bars, buttons and web view in step with the load. The constructor builds the widgets, then
 * starts loadTopicContent(), which stores title and document and calls render(). Refresh, retry
 * and the refresh key come back through reload() to that same path. render() copies the stored
 * state into the widgets and may run at any time, with or without content. Loading has two stages,
 * the fetch tracked by m_load and the page load tracked by m_pageLoading, and the progress bar
 * stays until both are over.
 */
#include "features/lesson/screens/topic_viewer_screen.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/logging/log_categories.h"
#include "core/router/router.h"
#include "core/router/routes.h"
#include "core/session/auth_provider.h"
#include "core/settings/settings_provider.h"
#include "core/state/detached.h"
#include "core/state/session_scope.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/app_bar.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/linear_progress.h"
#include "core/widgets/state_view.h"
#include "features/lesson/export/lesson_warmup.h"
#include "features/lesson/providers/lesson_cache.h"
#include "features/lesson/screens/topic_page.h"
#include "features/lesson/widgets/saved_copy_note.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {} // namespace

TopicViewerScreen::TopicViewerScreen(qint64 nodeId, QWidget *parent)
    : QWidget(parent),
      m_nodeId(nodeId),
      m_header(new AppBar(this)),
      m_refresh(m_header->addAction(u"refresh"_s, {})),
      m_progressBar(new LinearProgress(this)),
      m_view(new StateView(this)),
      m_pageSlot(nullptr),
      m_savedCopyNote(new SavedCopyNote(this)),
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

    m_progressBar->setColors(AppTheme::current().colors.brand, AppTheme::current().progress.track);
    m_progressBar->setBarHeight(3);
    column->addWidget(m_progressBar);
    column->addWidget(m_savedCopyNote);
    connect(m_savedCopyNote, &SavedCopyNote::retryRequested, this,
            [this] { startDetached(reload(), this, u"Reloading the topic"_s); });

    // The web view is made when the first content arrives; until then the slot stays empty.
    auto *page = new QWidget;
    // Kept as a member because render() adds the web view here later, long after the constructor
    // has returned.
    m_pageSlot = new QVBoxLayout(page);
    m_pageSlot->setContentsMargins(0, 0, 0, 0);
    m_view->setContent(page);
    m_view->setKeepsContentWhileReloading(true);
    m_view->setErrorTitle(AppLocalizations::current().get(u"failed_load_content"));
    m_view->setKeyboardReloadEnabled(false); // the screen's own F5 below covers the bars too
    m_view->bind(&m_load);
    connect(m_view, &StateView::reloadRequested, this,
            [this] { startDetached(reload(), this, u"Reloading the topic"_s); });
    // The only stretch in the column, so the lesson takes all the spare height while the bars keep
    // their own.
    column->addWidget(m_view, 1);

    auto *bottomRow = new QHBoxLayout(m_bottomBar);
    bottomRow->setContentsMargins(AppTheme::current().spacing.lg, AppTheme::current().spacing.md,
                                  AppTheme::current().spacing.lg, AppTheme::current().spacing.md);
    bottomRow->setSpacing(AppTheme::current().spacing.md);
    m_tests->setIconName(u"quiz"_s);
    m_tests->setAccentColor(AppTheme::current().colors.brand, AppTheme::current().colors.onBrand);
    m_tutor->setIconName(u"auto_awesome"_s);
    m_tutor->setAccentColor(AppTheme::current().colors.tutor, AppTheme::current().colors.onBrand);
    // Equal stretch and an expanding width policy split the row evenly between the two buttons,
    // whatever the length of their translated texts.
    for (FilledButton *b : {m_tests, m_tutor}) {
        b->setMinimumHeight(48);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        bottomRow->addWidget(b, 1);
    }
    connect(m_tests, &QAbstractButton::clicked, this, &TopicViewerScreen::openTests);
    connect(m_tutor, &QAbstractButton::clicked, this, &TopicViewerScreen::openAiTutor);
    // A plain child widget paints no background by itself; without this the surface colour set in
    // applyTheme() would not show.
    m_bottomBar->setAutoFillBackground(true);
    auto *shadow = new QGraphicsDropShadowEffect(m_bottomBar);
    shadow->setBlurRadius(12);
    // The negative offset throws the shadow upwards, over the lower edge of the lesson, since the
    // bar sits at the bottom of the screen.
    shadow->setOffset(0, -2);
    shadow->setColor(AppTheme::current().colors.shadow);
    m_bottomBar->setGraphicsEffect(shadow);
    column->addWidget(m_bottomBar);

    auto *f5 = new QShortcut(QKeySequence::Refresh, this,
                             [this] { startDetached(reload(), this, u"Reloading the topic"_s); });
    // The shortcut answers only while keyboard focus is on this screen or one of its children, so
    // it does not reload a lesson from elsewhere in the window.
    f5->setContext(Qt::WidgetWithChildrenShortcut);

    if (auto *settings = provider<SettingsProvider>())
        connect(settings, &SettingsProvider::languageChanged, this, &TopicViewerScreen::retranslate);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &TopicViewerScreen::applyTheme);
    retranslate();
    applyTheme();
    render();
    // Started only once the widgets exist and are connected: the coroutine runs at once up to its
    // first suspension, and on the way it calls render(), which uses the header, progress bar and
    // page slot.
    startDetached(loadTopicContent(), this, u"Loading the topic"_s);
    // While the content is on its way, the web view's module loads and a page's render process
    // starts: most of the time a first lesson takes happens before its text is in hand. A warm-up
    // still under way hands its page over rather than keep a second render process busy.
    lesson_warmup::lessonOpens();
    // The zero timer puts this off until control is back in the event loop, after lessonOpens()
    // has released any warm-up page. With the screen as context, the call is dropped if the screen
    // is destroyed first.
    QTimer::singleShot(0, this, [] { ContentWebView::prepare(AppConfig::topicPageBaseUrl()); });
}

// The account's language wins over the interface's: a user set to Kyrgyz in a Russian interface
// gets a Kyrgyz page. A missing provider or a signed-out user falls through to the next choice,
// ending at English.
QString TopicViewerScreen::pageLanguage()
{
    if (auto *auth = provider<AuthProvider>(); auth && auth->user())
        return auth->user()->languageCode;
    if (auto *settings = provider<SettingsProvider>())
        return settings->languageCode();
    return u"en"_s;
}

// Tied to the phase, so an error is reported only while the last load stands as failed, and not
// during a new attempt.
std::optional<QString> TopicViewerScreen::error() const
{
    return m_load.phase() == LoadState::Phase::failed ? std::optional(m_load.error()) : std::nullopt;
}

QCoro::Task<void> TopicViewerScreen::loadTopicContent()
{
    // The screen can be closed while the load is suspended; this pointer then turns null, which a
    // plain this could not show.
    QPointer<TopicViewerScreen> self(this);
    // A lesson once opened is kept; without a network the kept copy answers, with a note.
    const QString language = pageLanguage();
    QCoro::Task<bool> load
        = m_load.run(lesson_cache::fetchLesson(m_nodeId, language), [this, language](lesson_cache::Fetched fetched) {
              topic_page::Content &content = fetched.content;
              m_savedCopyNote->showFor(fetched.savedCopyFrom.value_or(QDateTime()));
              // Images are fetched only after an answer that did not come from the saved copy, and
              // detached, so the lesson appears without waiting for them.
              if (!fetched.savedCopyFrom)
                  startDetached(lesson_cache::fetchImages(m_nodeId, language), this, u"Keeping the lesson's images"_s);
              // The new document is compared with the stored one before replacing it. On a first
              // load the stored value is empty, so they differ and m_pageLoading becomes true; a
              // reload that yields identical text leaves it false, since no end-of-load report
              // would come to clear it.
              QString html = topic_page::buildHtmlDocument(content, pageLanguage(), AppConfig::serverOrigin());
              // Loading ends with the web view's end-of-load report, which only a new page sends.
              m_pageLoading = m_htmlDocument != html;
              m_title = content.title;
              m_htmlDocument = std::move(html);
              render();
              return true;
          });
    // Brings up the progress bar as soon as the load is under way, before there is an answer.
    render();
    // The bool result is not used; success or failure is read from m_load below. Nothing of the
    // screen may be touched after this line until self has been checked.
    co_await std::move(load);
    if (!self)
        co_return;
    render();
    if (m_load.phase() == LoadState::Phase::failed)
        qCDebug(lcLearning).noquote() << "Error loading topic: " + m_load.error();
}

QCoro::Task<void> TopicViewerScreen::reload() { co_await loadTopicContent(); }

void TopicViewerScreen::openTests()
{
    if (auto *router = provider<Router>())
        startDetached(router->push(routes::topicTests(m_nodeId)), this, u"Opening the tests"_s);
}

// The tutor gets the topic's title along with its id; before the first content arrives, the
// translated word for a topic stands in.
void TopicViewerScreen::openAiTutor()
{
    if (auto *router = provider<Router>())
        startDetached(
            router->push(routes::aiTutor(m_nodeId, m_title.value_or(AppLocalizations::current().get(u"topic")))), this,
            u"Opening the AI tutor"_s);
}

void TopicViewerScreen::render()
{
    const AppLocalizations &texts = AppLocalizations::current();
    // The title key is not in the tables: until the title is known the key itself shows.
    m_header->setTitle(m_title.value_or(texts.get(u"topic_viewer")));
    m_progressBar->setVisible(isLoading());
    // A progress that is not above zero goes to the bar as -1, while 0.4, say, is passed on
    // unchanged.
    m_progressBar->setValue(m_progress > 0 ? m_progress : -1);

    // The web view is created once, with the first document, and later documents go into that same
    // view.
    if (m_htmlDocument && !m_webView) {
        // The view's callbacks hold a guarded pointer, so a report arriving after the screen has
        // gone does nothing.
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
                self->m_pageLoading = false;
                self->render();
            },
            this);
        m_pageSlot->addWidget(m_webView);
    } else if (m_htmlDocument && m_webView) {
        // Each progress report ends up here with the document already shown, so setHtml() must not
        // start a new load for unchanged text; otherwise loading would feed itself.
        m_webView->setHtml(*m_htmlDocument);
    }
}

void TopicViewerScreen::retranslate()
{
    const AppLocalizations &texts = AppLocalizations::current();
    m_refresh->setToolTip(texts.get(u"refresh_text"));
    m_refresh->setAccessibleName(texts.get(u"refresh_text"));
    m_view->setRetryText(texts.get(u"retry"));
    m_tests->setText(texts.get(u"tests"));
    m_tutor->setText(texts.get(u"ai_tutor"));
    // Runs after the texts are set, because the accessible names are copied from them.
    for (FilledButton *b : {m_tests, m_tutor})
        b->setAccessibleName(b->text());
    render();
}

void TopicViewerScreen::applyTheme()
{
    // Starts from the widget's current palette so that only the window colour changes. The bar's
    // own colour also keeps it from taking the screen's background, which child widgets otherwise
    // inherit.
    QPalette p = m_bottomBar->palette();
    p.setColor(QPalette::Window, AppTheme::current().palette.surface);
    m_bottomBar->setPalette(p);
    QPalette own = palette();
    own.setColor(QPalette::Window, AppTheme::current().palette.background);
    setPalette(own);
    setAutoFillBackground(true);
}
