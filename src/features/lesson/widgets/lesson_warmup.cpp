#include "features/lesson/export/lesson_warmup.h"

#include "core/config/app_config.h"
#include "core/logging/log_categories.h"
#include "core/widgets/content_web_view.h"
#include "core/widgets/web_module.h"
#include "features/lesson/screens/topic_page.h"
#include "features/lesson/screens/topic_viewer_screen.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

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

// How far the pointer may drift and still rest on the same spot: a hand holding the mouse still
// moves it a pixel or two.
constexpr int kRestSlopPx = 6;

std::function<void(Reason)> s_starter;

void start(Reason reason)
{
    if (!s_enabled)
        return;
    qCInfo(lcWeb) << "Preparing the lesson view:" << reasonName(reason);
    if (s_starter)
        s_starter(reason);
    else
        prepareNow();
}

// Intent that is not the pointer's waits until the keyboard has been quiet for kQuietMs (typing
// restarts the wait), and is dropped if the page that saw it has gone or is hidden by then.
class QuietGate : public QObject {
public:
    static QuietGate &instance()
    {
        static auto *gate = new QuietGate(qApp);
        return *gate;
    }

    void request(Reason reason, QWidget *from)
    {
        m_reason = reason;
        m_from = from;
        if (!m_quiet.isActive())
            qApp->installEventFilter(this);
        m_quiet.start();
    }

    void cancel()
    {
        if (m_quiet.isActive())
            qApp->removeEventFilter(this);
        m_quiet.stop();
        m_from = nullptr;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)
            m_quiet.start();
        return false;
    }

private:
    explicit QuietGate(QObject *parent) : QObject(parent)
    {
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(kQuietMs);
        connect(&m_quiet, &QTimer::timeout, this, [this] {
            qApp->removeEventFilter(this);
            const QPointer<QWidget> from = std::exchange(m_from, nullptr);
            if (from && from->isVisible())
                start(m_reason);
        });
    }

    QTimer m_quiet;
    Reason m_reason = Reason::CourseOpen;
    QPointer<QWidget> m_from;
};

// One lesson link, or a widget of painted links, watched for the pointer resting on a link and for
// keyboard focus reaching it. Lives as the link's child.
class IntentWatch : public QObject {
public:
    IntentWatch(QWidget *link, std::function<int(const QPoint &)> linkAt)
        : QObject(link), m_link(link), m_linkAt(std::move(linkAt))
    {
        auto *area = qobject_cast<QAbstractScrollArea *>(link);
        m_area = area ? area->viewport() : link;
        // Hover events tell where the pointer is without a button held, with no mouse tracking.
        m_area->setAttribute(Qt::WA_Hover);
        m_area->installEventFilter(this);
        if (m_area != m_link)
            m_link->installEventFilter(this);
        m_rest.setSingleShot(true);
        m_rest.setInterval(kRestMs);
        connect(&m_rest, &QTimer::timeout, this, [this] {
            if (m_link->isVisible() && m_link->isEnabled())
                start(Reason::PointerRest);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
            if (watched == m_area)
                moved(static_cast<QEnterEvent *>(event)->position().toPoint());
            break;
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            if (watched == m_area)
                moved(static_cast<QHoverEvent *>(event)->position().toPoint());
            break;
        case QEvent::MouseMove:
            if (watched == m_area)
                moved(static_cast<QMouseEvent *>(event)->position().toPoint());
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress: // a click opens the lesson itself
            m_rest.stop();
            m_on = -1;
            break;
        case QEvent::FocusIn:
            if (watched == m_link && m_link->isEnabled()) {
                // Focus the keyboard moved here; not the pointer's press (its click follows), nor
                // the window coming back to the front with the focus it had.
                switch (static_cast<QFocusEvent *>(event)->reason()) {
                case Qt::TabFocusReason:
                case Qt::BacktabFocusReason:
                case Qt::ShortcutFocusReason:
                case Qt::OtherFocusReason:
                    intentNow(Reason::KeyboardFocus, m_link);
                    break;
                default:
                    break;
                }
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The pointer is at `pos`: the rest starts over on another link, or once it drifts too far.
    void moved(const QPoint &pos)
    {
        const int on = m_linkAt ? m_linkAt(pos) : 0;
        if (on < 0) {
            m_rest.stop();
            m_on = -1;
            return;
        }
        if (on == m_on && (pos - m_anchor).manhattanLength() <= kRestSlopPx)
            return; // still resting (or rested already) on the same spot
        m_on = on;
        m_anchor = pos;
        m_rest.start();
    }

    QWidget *m_link;
    QWidget *m_area;
    std::function<int(const QPoint &)> m_linkAt;
    QTimer m_rest;
    QPoint m_anchor;
    int m_on = -1; // the link the pointer is on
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
        QStringLiteral(
            "\\text{Area} = \\tfrac{1}{2} \\times %1 \\,\\mathrm{cm}^2 \\Rightarrow \\Delta \\in \\mathbb{R}"),
        QStringLiteral("\\log_{2} %1 + \\cos^2 x = \\overline{AB} \\cdot \\hat{y}"),
        QStringLiteral("P(A \\cap B) = \\binom{%1}{2} \\, p^2 (1-p)^{%1}"),
    };
    QString formulas;
    for (int row = 1; row <= kShellFormulaRows; ++row)
        for (const QString &kind : kinds)
            formulas += QStringLiteral("\\(") + kind.arg(row) + QStringLiteral("\\), ");
    // The header a lesson has (title, category, grade, difficulty), so its fonts and styles are
    // in use too.
    topic_page::Content shell{
        QStringLiteral("Lesson"), QStringLiteral("Algebra"), QStringLiteral("9"), QStringLiteral("2"), {}};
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

const char *reasonName(Reason reason)
{
    switch (reason) {
    case Reason::PointerRest:
        return "the pointer rests on a lesson link";
    case Reason::KeyboardFocus:
        return "keyboard focus on a lesson link";
    case Reason::CourseOpen:
        return "a course is open";
    case Reason::SearchResults:
        return "a search has results";
    }
    return "";
}

void watchIntent(QWidget *link, std::function<int(const QPoint &)> linkAt)
{
    if (link)
        new IntentWatch(link, std::move(linkAt));
}

void intentNow(Reason reason, QWidget *from)
{
    if (s_enabled && from)
        QuietGate::instance().request(reason, from);
}

void lessonOpens()
{
    QuietGate::instance().cancel();
    if (!s_shellView)
        return;
    // Deleted now, not later: its page must be waiting before the lesson's view asks for one.
    delete s_shellView.data();
    finishShell();
}

void setEnabled(bool on) { s_enabled = on; }
bool isEnabled() { return s_enabled; }
bool hasLoadedShell() { return s_shellLoaded; }
void setStarterForTesting(std::function<void(Reason)> starter) { s_starter = std::move(starter); }

void prepareNow(std::function<void()> done)
{
    web::Module *loaded = web::isModuleLoaded() ? web::module() : nullptr;
    if (s_shellLoaded && loaded && loaded->hasWaitingPage()) {
        // A page already waits with the libraries in its render process: it is kept a while longer.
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
