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
// The script engine keeps the machine code of a function hot enough to earn it, and shares it with
// every later document of the render process; a function earns it by running often, over more than
// one document. Two documents of some eighty formulas each bring more of the typesetting code there
// than one small document did, which left the first lesson typesetting about 1.5x as slowly as the
// later ones (bench/lesson_bench --prepared).
constexpr int kShellRounds = 2;
constexpr int kShellFormulaRows = 8;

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

// The lesson page with a small lesson of its own: the kinds of formulas lessons are made of, a
// board and an icon. `round` makes each round's text its own, so the view loads it again.
QString shellHtml(int round)
{
    static const QString kinds[] = {
        QStringLiteral("f_{%1}(x) = %1x^2 + \\frac{x}{%1} - \\sqrt{x}"),
        QStringLiteral("\\alpha_{%1} \\le \\sum_{i=1}^{n} a_i^{%1}"),
        QStringLiteral("\\int_0^{%1} \\sin(\\theta)\\,d\\theta \\approx \\pi \\cdot %1"),
        QStringLiteral("\\left(\\frac{a+%1}{b-1}\\right)^2 \\ne \\sqrt[3]{%1}"),
        QStringLiteral("x_{1,2} = \\frac{-b \\pm \\sqrt{b^2-4ac}}{2a}, \\; a = %1"),
        QStringLiteral("\\lim_{n \\to \\infty} \\left(1 + \\frac{1}{n}\\right)^{%1n} = e^{%1}"),
        QStringLiteral("\\vec{v} = \\begin{pmatrix} %1 \\\\ -1 \\end{pmatrix}, \\; |\\vec{v}| \\geq 1"),
        QStringLiteral("\\text{Area} = \\tfrac{1}{2} \\times %1 \\,\\mathrm{cm}^2 \\Rightarrow \\Delta \\in \\mathbb{R}"),
        QStringLiteral("\\log_{2} %1 + \\cos^2 x = \\overline{AB} \\cdot \\hat{y}"),
        QStringLiteral("P(A \\cap B) = \\binom{%1}{2} \\, p^2 (1-p)^{%1}"),
    };
    QString formulas;
    for (int row = 1; row <= kShellFormulaRows; ++row)
        for (const QString &kind : kinds)
            formulas += QStringLiteral("\\(") + kind.arg(row) + QStringLiteral("\\), ");
    // The header a lesson has (title, category, grade, difficulty), so its fonts and styles are
    // in use too.
    topic_page::Content shell{QStringLiteral("Lesson"), QStringLiteral("Algebra"), QStringLiteral("9"),
                              QStringLiteral("2"), {}};
    shell.blocks.append(
        {QStringLiteral("explanation"),
         QStringLiteral("<p data-round=\"%1\"><i class=\"fa-solid fa-lightbulb\"></i> %2</p>"
                        "$$\\int_0^1 x^2\\,dx = \\frac{1}{3}$$"
                        "<div id=\"warmup-board\" class=\"jxgbox\" style=\"width:200px;height:150px\"></div>"
                        "<script>document.addEventListener('DOMContentLoaded', function () {"
                        "if (!window.JXG) return;"
                        "var b = JXG.JSXGraph.initBoard('warmup-board', {boundingbox: [-5, 5, 5, -5], axis: true});"
                        "b.create('functiongraph', [function (x) { return x * x - 2; }]); });</script>")
             .arg(round)
             .arg(formulas)});
    return topic_page::buildHtmlDocument(shell, TopicViewerScreen::pageLanguage(), AppConfig::serverOrigin());
}

// Waits until MathJax has typeset the shell's formulas (it loads async, after the document), then
// loads the next round or lets the page go.
void awaitShellRound(ContentWebView *view, int round)
{
    QPointer<ContentWebView> guard(view);
    auto *poll = new QTimer(view);
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, view, [guard, poll, round] {
        if (!guard || !guard->view())
            return;
        poll->stop();
        guard->view()->runJavaScript(
            // The round's own paragraph tells its document from the one before, still shown while
            // the next loads.
            QStringLiteral(
                "(function () { if (!document.querySelector('p[data-round=\"%1\"]')) return false;"
                " if (window.__warmupTypeset) return true;"
                " if (window.MathJax && MathJax.startup && MathJax.startup.promise && !window.__warmupHooked) {"
                " window.__warmupHooked = true;"
                " MathJax.startup.promise.then(function () { window.__warmupTypeset = !!window.JXG; }); }"
                " return false; })()")
                .arg(round),
            [guard, poll, round](const QVariant &ready) {
                if (!guard)
                    return;
                if (!ready.toBool()) {
                    poll->start();
                    return;
                }
                poll->deleteLater();
                if (round + 1 < kShellRounds) {
                    guard->setHtml(shellHtml(round + 1));
                    awaitShellRound(guard, round + 1);
                    return;
                }
                QTimer::singleShot(kShellSettleMs, guard, [] { finishShell(); });
            });
    });
    poll->start();
}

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
    // glyph fonts with the first formula. An empty page runs none of that, so the shell typesets
    // formulas and draws a board, twice (see kShellRounds), and the first lesson finds it compiled
    // and cached. Closing the view leaves the page waiting for the first lesson with all of that in
    // place.
    auto *view = new ContentWebView(shellHtml(0), AppConfig::topicPageBaseUrl(), {}, {});
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(900, 700);
    s_shellView = view;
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
    awaitShellRound(view, 0);
}

} // namespace lesson_warmup
