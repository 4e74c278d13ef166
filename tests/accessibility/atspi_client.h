#pragma once
// A screen reader's side of AT-SPI, for tests: it reaches the accessibility bus of the D-Bus session,
// finds the applications through the bus's registry, loads each one's whole tree from its cache and
// walks it from the root, asking every object for its name, role, state, place and children.
// It also keeps the objects it met and asks them again later, as a screen reader's cache does after
// the screen has changed: an object that went away must answer with an error, never crash the
// program.
//
// Every call blocks until the answer comes, so a walk of this process's own tree runs on a thread
// of its own while the main thread, which answers, keeps its event loop turning (see walkAside).
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace atspi {

// An object on the accessibility bus: the application's bus name and the object's path.
struct Ref {
    QString service;
    QString path;
    bool operator==(const Ref &) const = default;
};
inline size_t qHash(const Ref &r, size_t seed = 0) { return ::qHash(r.service, seed) ^ ::qHash(r.path, seed); }

struct Node {
    Ref ref;
    QString name;
    QString roleName;
    int depth = 0;
};

struct Walk {
    QList<Node> nodes; // in document order
    QSet<Ref> refs;
    int calls = 0;
    int errors = 0; // calls answered with an error (objects that went away meanwhile)
    QString failure; // the bus or the registry could not be reached

    bool reached(const std::function<bool(const Node &)> &match) const;
};

class Client {
public:
    Client();
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // Connects to the session's accessibility bus (org.a11y.Bus), and asks the registry to report
    // every object, window and focus event, as a screen reader does: the bridge sends events only
    // for kinds someone listens to. Empty on success, else what failed.
    QString connect();

    // Every application the registry knows, walked from its root.
    Walk walkAll(int maxObjects = 20000);
    // Asks each of these objects again what a walk asks, without following children.
    Walk revisit(const QSet<Ref> &refs);
    // Runs the object's first action (a button's "press"), as a screen reader user does; whether
    // the program said it ran.
    bool press(const Ref &ref);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Runs `work` on a thread of its own while this thread's event loop turns (deferred deletions
// included), so the program on this thread can answer the calls `work` makes. False when `work`
// did not end within `ms`.
bool walkAside(const std::function<void()> &work, int ms = 60000);

} // namespace atspi
