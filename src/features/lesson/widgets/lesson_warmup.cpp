#include "features/lesson/export/lesson_warmup.h"

#include "core/config/app_config.h"
#include "core/logging/log_categories.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/web_module.h"
#include "features/lesson/screens/topic_page.h"
#include "features/lesson/screens/topic_viewer_screen.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace lesson_warmup {

namespace {

bool s_enabled = true;
bool s_shellLoaded = false;
QPointer<ContentWebView> s_shellView;
std::vector<std::function<void()>> s_waiting;

// After the shell's last typesetting step, before its page is handed back to wait.
constexpr int kShellSettleMs = 300;
constexpr int kShellTimeoutMs = 20000;

void finishShell()
{
    if (s_shellView)
        s_shellView->deleteLater(); // its page now waits for the next view, libraries loaded
    s_shellView = nullptr;
    s_shellLoaded = true;
    std::vector<std::function<void()>> waiting;
    waiting.swap(s_waiting);
    for (const std::function<void()> &done : waiting)
        done();
}

// Restarts its timer on every input anywhere in the program while its page is shown; fires the
// warm-up when the timer runs out.
class Arm : public QObject {
public:
    explicit Arm(QWidget *page) : QObject(page), m_page(page)
    {
        m_idle.setSingleShot(true);
        m_idle.setInterval(kIdleMs);
        connect(&m_idle, &QTimer::timeout, this, [this] {
            if (s_enabled && m_page && m_page->isVisible())
                prepareNow();
            if (s_shellLoaded || !s_enabled)
                stop();
        });
        page->installEventFilter(this);
        if (page->isVisible())
            start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_page && event->type() == QEvent::Show) {
            start();
            return false;
        }
        if (watched == m_page && event->type() == QEvent::Hide) {
            stop();
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            if (m_idle.isActive())
                m_idle.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void start()
    {
        if (!s_enabled || m_watching)
            return;
        m_watching = true;
        qApp->installEventFilter(this);
        m_idle.start();
    }
    void stop()
    {
        if (!m_watching)
            return;
        m_watching = false;
        qApp->removeEventFilter(this);
        m_idle.stop();
    }

    QPointer<QWidget> m_page;
    QTimer m_idle;
    bool m_watching = false;
};

} // namespace

void armFrom(QWidget *page)
{
    if (page && s_enabled)
        new Arm(page);
}

void setEnabled(bool on) { s_enabled = on; }
bool isEnabled() { return s_enabled; }
bool hasLoadedShell() { return s_shellLoaded; }

void prepareNow(std::function<void()> done)
{
    if (s_shellLoaded) {
        // The module knows the libraries from the shell or the last lesson: a waiting page is enough.
        ContentWebView::prepare(AppConfig::topicPageBaseUrl());
        if (done)
            done();
        return;
    }
    if (done)
        s_waiting.push_back(std::move(done));
    if (s_shellView)
        return;
    // The lesson page with a small lesson of its own, in a view nobody sees: its render process
    // starts, and it loads, compiles and caches Bootstrap, Font Awesome, MathJax and the figure
    // libraries. Loading them is not all a first lesson pays: the script engine compiles the code
    // that typesets formulas and draws boards only when it first runs, and MathJax fetches its
    // glyph fonts with the first formula. An empty page runs none of that, so the shell typesets a
    // few formulas and draws a board, and the first lesson finds it compiled and cached. Closing
    // the view leaves the page waiting for the first lesson with all of that in place.
    topic_page::Content shell;
    shell.blocks.append(
        {QStringLiteral("explanation"),
         QStringLiteral("<p><i class=\"fa-solid fa-lightbulb\"></i> \\(f(x) = 3x^2 + \\frac{x}{2} - \\sqrt{x}\\), "
                        "\\(\\alpha_{1} \\le \\sum_{i=1}^{n} a_i\\)</p>"
                        "$$\\int_0^1 x^2\\,dx = \\frac{1}{3}$$"
                        "<div id=\"warmup-board\" class=\"jxgbox\" style=\"width:200px;height:150px\"></div>"
                        "<script>document.addEventListener('DOMContentLoaded', function () {"
                        "if (!window.JXG) return;"
                        "var b = JXG.JSXGraph.initBoard('warmup-board', {boundingbox: [-5, 5, 5, -5], axis: true});"
                        "b.create('functiongraph', [function (x) { return x * x - 2; }]); });</script>")});
    const QString html
        = topic_page::buildHtmlDocument(shell, TopicViewerScreen::pageLanguage(), AppConfig::serverOrigin());
    auto *view = new ContentWebView(html, AppConfig::topicPageBaseUrl(), {}, {});
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(900, 700);
    s_shellView = view;
    QPointer<ContentWebView> guard(view);
    if (!view->view()) {
        // No module: nothing to prepare; the lesson will say why.
        finishShell();
        return;
    }
    view->show();
    auto *timeout = new QTimer(view);
    timeout->setSingleShot(true);
    QObject::connect(timeout, &QTimer::timeout, view, [] { finishShell(); });
    timeout->start(kShellTimeoutMs);
    // Loaded once MathJax has typeset the shell's formulas (it loads async, after the document).
    auto *poll = new QTimer(view);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, view, [guard, poll] {
        if (!guard || !guard->view())
            return;
        poll->stop();
        guard->view()->runJavaScript(
            QStringLiteral(
                "(function () { if (window.__warmupTypeset) return true;"
                " if (window.MathJax && MathJax.startup && MathJax.startup.promise && !window.__warmupHooked) {"
                " window.__warmupHooked = true;"
                " MathJax.startup.promise.then(function () { window.__warmupTypeset = !!window.JXG; }); }"
                " return false; })()"),
            [guard, poll](const QVariant &ready) {
                if (!guard)
                    return;
                if (ready.toBool())
                    QTimer::singleShot(kShellSettleMs, guard, [] { finishShell(); });
                else
                    poll->start();
            });
    });
    poll->start();
}

} // namespace lesson_warmup
