#include "core/router/router.h"

#include "core/router/location.h"

#include <QCoreApplication>

#include <coroutine>
#include <cstdio>
#include <optional>

namespace router_detail {

// Shared by a pushed page and the push() awaiting it.
struct PopSlot {
    std::optional<QVariant> result;
    std::coroutine_handle<> waiting;
};

} // namespace router_detail

using router_detail::PopSlot;

namespace {

// Chains longer than this can only come from a redirect that contradicts itself.
constexpr int kMaxRedirects = 8;

struct PopAwaiter {
    std::shared_ptr<PopSlot> slot;
    bool await_ready() const noexcept { return slot->result.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { slot->waiting = h; }
    QVariant await_resume() const { return *slot->result; }
};

// The awaiting code resumes on a later turn of the event loop, never inside the navigation that
// removed its page: by then the router's state is settled, and even a router that is being destroyed
// is gone, so the awaiting code's guards see that.
void complete(const std::shared_ptr<PopSlot> &slot, QVariant result)
{
    if (!slot || slot->result)
        return;
    slot->result = std::move(result);
    const std::coroutine_handle<> waiting = std::exchange(slot->waiting, {});
    if (!waiting)
        return;
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    else
        waiting.resume();
}

} // namespace

Router::Router(RouteTable routes, SessionSource session, QStringView initialLocation, QObject *parent)
    : QObject(parent), m_routes(std::move(routes)), m_session(std::move(session))
{
    m_stack.push_back(Entry{resolve(initialLocation), nullptr});
}

Router::~Router()
{
    for (Entry &e : m_stack)
        complete(e.popped, QVariant());
}

RouteMatch Router::resolve(QStringView location) const
{
    const SessionView s = session();
    Location loc = Location::parse(location);
    for (int hop = 0; hop < kMaxRedirects; ++hop) {
        const std::optional<QString> target = redirectFor(loc.path(), s);
        if (!target)
            return m_routes.match(loc);
        loc = Location::parse(*target);
    }
    std::fprintf(stderr, "[router] Redirects from %s do not settle; showing the error page\n",
                 qUtf8Printable(location.toString()));
    RouteMatch loop;
    loop.path = loc.path();
    loop.location = loc.toString();
    loop.notFound = true;
    return loop;
}

void Router::go(QStringView location)
{
    std::vector<Entry> removed;
    removed.swap(m_stack);
    m_stack.push_back(Entry{resolve(location), nullptr});
    Q_EMIT locationChanged();
    for (Entry &e : removed)
        complete(e.popped, QVariant());
}

QCoro::Task<QVariant> Router::push(QString location)
{
    auto slot = std::make_shared<PopSlot>();
    m_stack.push_back(Entry{resolve(location), slot});
    Q_EMIT locationChanged();
    // Nothing below touches the router: it may be gone by the time the page is popped. The awaiter
    // is a named local on purpose: g++ 12 destroys a temporary awaiter inside `co_return co_await`
    // twice (found by AddressSanitizer).
    PopAwaiter awaiter{std::move(slot)};
    QVariant result = co_await awaiter;
    co_return result;
}

void Router::replace(QStringView location)
{
    m_stack.back().match = resolve(location);
    Q_EMIT locationChanged();
}

bool Router::pop(QVariant result)
{
    if (!canPop())
        return false;
    Entry top = std::move(m_stack.back());
    m_stack.pop_back();
    Q_EMIT locationChanged();
    complete(top.popped, std::move(result));
    return true;
}

void Router::refresh()
{
    if (const std::optional<QString> target = redirectFor(matchedLocation(), session()))
        go(*target);
}

QList<RouteMatch> Router::stack() const
{
    QList<RouteMatch> matches;
    matches.reserve(qsizetype(m_stack.size()));
    for (const Entry &e : m_stack)
        matches.append(e.match);
    return matches;
}
