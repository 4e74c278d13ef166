#pragma once
// How a notice reaches the user's desktop, apart from when to show one (that is the feature's call).
// The program installs the platform's notifier at start-up; without one (tests, tools), callers use
// their own fallback. A notice carries a key: a later notice with the same key replaces the earlier
// one instead of stacking, and activating a notice reports its key back.
#include <QObject>
#include <QString>

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    struct Notice {
        QString key; // e.g. "conversation:42"; one visible notice per key
        QString title;
        QString body;
    };

    using QObject::QObject;

    // Hands the notice to the desktop. False when this notifier cannot deliver notices right now
    // (no notification service), so the caller falls back to its own way.
    virtual bool notify(const Notice &notice) = 0;
    // Takes back the notice shown under `key`, if any (the conversation was opened).
    virtual void withdraw(const QString &key) { Q_UNUSED(key) }

    // The program's notifier, or null when none is installed. Not owned.
    static DesktopNotifier *instance();
    static void setInstance(DesktopNotifier *notifier);

signals:
    // The user activated (clicked) the notice shown under `key`.
    void activated(const QString &key);
};
