/*
 * Talks to the accessibility bus with blocking D-Bus calls and records what applications answer.
 * connect must succeed before the other requests: it asks the session bus for the accessibility
 * bus's address, opens a private connection and registers for events. walkAll starts from the
 * registry's list of applications and follows children, while revisit and press address objects by
 * references from an earlier walk. Each request passes through Private::call, which counts calls
 * and errors in the Walk it is given. walkAside lets such work run while the calling thread keeps
 * handling events.
 */
#include "accessibility/atspi_client.h"

#include "support/wait_until.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <thread>

namespace atspi {

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
constexpr int kCallTimeoutMs = 5000;
// An object at depth 200 is still recorded, but its children are not followed, so a tree that
// keeps producing new levels cannot lead the walk down without end.
constexpr int kMaxDepth = 200;

// Reads one (bus name, object path) structure; the fields must be taken in that order, as the
// argument is a stream.
Ref readRef(const QDBusArgument &arg)
{
    Ref ref;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> ref.service >> path;
    arg.endStructure();
    ref.path = path.path();
    return ref;
}

// The invalid QVariant of a failed call gives an empty list, so callers can pass an answer on
// unchecked.
QList<Ref> readRefs(const QVariant &value)
{
    QList<Ref> refs;
    if (!value.canConvert<QDBusArgument>())
        return refs;
    // Const matters: on a non-const QDBusArgument, endArray would pick the overload for writing.
    const QDBusArgument arg = value.value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd())
        refs.append(readRef(arg));
    arg.endArray();
    return refs;
}

} // namespace

struct Client::Private {
    // Qt keeps connections by name for the whole process; the random part stops two clients from
    // sharing, and closing, the same one.
    QString connectionName = QStringLiteral("atspi-walker-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<QDBusConnection> bus;

    // One call; its first answer value, or an invalid QVariant when the call failed.
    QVariant call(Walk &walk, const Ref &ref, const QString &interface, const QString &method,
                  const QVariantList &args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(ref.service, ref.path, interface, method);
        message.setArguments(args);
        ++walk.calls;
        const QDBusMessage reply = bus->call(message, QDBus::Block, kCallTimeoutMs);
        // A reply without any value counts as an error too, so this suits only methods that return
        // something.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            ++walk.errors;
            return {};
        }
        return reply.arguments().constFirst();
    }
    QVariant property(Walk &walk, const Ref &ref, const QString &interface, const QString &name)
    {
        const QVariant v = call(walk, ref, kProperties, QStringLiteral("Get"), {interface, name});
        // Properties.Get wraps its value in a D-Bus variant, which is taken off here. After a
        // failed call the invalid value passes through and becomes an empty string in toString.
        return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
    }

    // What a screen reader asks of an object it lands on; its children. The rest of what it
    // reads (interfaces, description, parent, child count) comes for every object at once from the
    // application's cache (see cacheAll).
    QList<Ref> ask(Walk &walk, const Ref &ref, Node *node)
    {
        const QString name = property(walk, ref, kAccessible, QStringLiteral("Name")).toString();
        const QString roleName = call(walk, ref, kAccessible, QStringLiteral("GetRoleName")).toString();
        // The state and index answers are dropped: the calls are made so that the application has
        // to produce them, and a failure still shows in walk.errors.
        call(walk, ref, kAccessible, QStringLiteral("GetState"));
        call(walk, ref, kAccessible, QStringLiteral("GetIndexInParent"));
        if (node) {
            node->name = name;
            node->roleName = roleName;
        }
        return readRefs(call(walk, ref, kAccessible, QStringLiteral("GetChildren")));
    }

    // The whole tree of an application in one answer, as screen readers load it when they start:
    // the application walks every object itself.
    void cacheAll(Walk &walk, const QString &service)
    {
        call(walk, {service, QStringLiteral("/org/a11y/atspi/cache")}, QStringLiteral("org.a11y.atspi.Cache"),
             QStringLiteral("GetItems"));
    }
};

bool Walk::reached(const std::function<bool(const Node &)> &match) const
{
    return std::any_of(nodes.cbegin(), nodes.cend(), match);
}

Client::Client() : d(std::make_unique<Private>()) {}

Client::~Client()
{
    // Dropping the handle is not enough, since Qt holds a named connection open until it is
    // disconnected by name.
    if (d->bus)
        QDBusConnection::disconnectFromBus(d->connectionName);
}

QString Client::connect()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return QStringLiteral("no D-Bus session bus: %1").arg(session.lastError().message());
    const QDBusMessage reply
        = session.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
                       QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QStringLiteral("the accessibility bus did not start (org.a11y.Bus): %1").arg(reply.errorMessage());
    const QString address = reply.arguments().constFirst().toString();
    QDBusConnection bus = QDBusConnection::connectToBus(address, d->connectionName);
    if (!bus.isConnected())
        return QStringLiteral("could not connect to the accessibility bus at %1").arg(address);
    // Stored before the registrations, so that the destructor closes the connection even when the
    // registry refuses one of them.
    d->bus = bus;
    // Listen to everything: the bridge sends the events of a kind only while someone listens.
    for (const char *event : {"object:", "window:", "focus:"}) {
        QDBusMessage registration = QDBusMessage::createMethodCall(
            kRegistry, QStringLiteral("/org/a11y/atspi/registry"), kRegistry, QStringLiteral("RegisterEvent"));
        registration.setArguments({QString::fromLatin1(event)});
        const QDBusMessage answer = bus.call(registration, QDBus::Block, kCallTimeoutMs);
        if (answer.type() == QDBusMessage::ErrorMessage)
            return QStringLiteral("the registry refused to report %1: %2").arg(event, answer.errorMessage());
    }
    return {};
}

// Visits objects with an explicit stack instead of recursion, and stops once maxObjects nodes are
// recorded, leaving the rest of the stack unvisited.
Walk Client::walkAll(int maxObjects)
{
    Walk walk;
    if (!d->bus) {
        walk.failure = QStringLiteral("not connected");
        return walk;
    }
    const QList<Ref> apps = readRefs(d->call(walk, {kRegistry, kRootPath}, kAccessible, QStringLiteral("GetChildren")));
    if (apps.isEmpty()) {
        walk.failure = QStringLiteral("the registry knows no application");
        return walk;
    }
    // Depth first, children in order: the order a screen reader's review reads them.
    struct Pending {
        Ref ref;
        int depth;
    };
    QList<Pending> stack;
    // Pushed in reverse because the stack gives back its last entry first: for applications A, B
    // it holds B, A, so A and everything below it come out before B.
    for (auto it = apps.crbegin(); it != apps.crend(); ++it) {
        d->cacheAll(walk, it->service);
        stack.append({*it, 0});
    }
    while (!stack.isEmpty() && walk.nodes.size() < maxObjects) {
        const Pending next = stack.takeLast();
        // Checked when taken off the stack, not when pushed: an object listed under two parents is
        // recorded once, at the place reached first, and a cycle of references ends here.
        if (next.ref.path.isEmpty() || next.ref.path == QLatin1String("/org/a11y/atspi/null")
            || walk.refs.contains(next.ref))
            continue;
        walk.refs.insert(next.ref);
        Node node{next.ref, {}, {}, next.depth};
        const QList<Ref> children = d->ask(walk, next.ref, &node);
        walk.nodes.append(node);
        if (next.depth < kMaxDepth)
            for (auto it = children.crbegin(); it != children.crend(); ++it)
                stack.append({*it, next.depth + 1});
    }
    return walk;
}

// The nodes carry only the role name: name stays empty, depth is 0, and the order is that of the
// set. Objects that no longer answer are recorded as well and show up in the error count.
Walk Client::revisit(const QSet<Ref> &refs)
{
    Walk walk;
    if (!d->bus) {
        walk.failure = QStringLiteral("not connected");
        return walk;
    }
    for (const Ref &ref : refs) {
        Node node{ref, {}, {}, 0};
        node.roleName = d->call(walk, ref, kAccessible, QStringLiteral("GetRoleName")).toString();
        d->property(walk, ref, kAccessible, QStringLiteral("Parent"));
        d->call(walk, ref, kAccessible, QStringLiteral("GetChildren"));
        walk.nodes.append(node);
        walk.refs.insert(ref);
    }
    return walk;
}

bool Client::press(const Ref &ref)
{
    Walk walk;
    // Action 0 is the first one. No connection, a failed call and an answer of false all give
    // false; the Walk exists only because call needs somewhere to count.
    return d->bus && d->call(walk, ref, kAction, QStringLiteral("DoAction"), {0}).toBool();
}

bool walkAside(const std::function<void()> &work, int ms)
{
    // The loop wakes for each call the program answers, and ends when the work does.
    QEventLoop loop;
    std::atomic<bool> done = false;
    std::thread thread([&] {
        work();
        // Set before the quit is posted, so a loop ended by the work finds done already true. A
        // quit posted before exec starts is not lost: it waits in this thread's event queue.
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    // Read before the wait below; afterwards done would be true for late work as well.
    const bool inTime = done;
    // A call that hangs ends at its own time-out; the thread must end before its captures go.
    waitUntil([&] { return done.load(); }, 24 * 60 * 60 * 1000);
    thread.join();
    return inTime;
}

} // namespace atspi
