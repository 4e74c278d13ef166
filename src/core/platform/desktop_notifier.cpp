/*
 * Holds one process-wide notifier through a QPointer, so instance() gives null once that object is
 * destroyed.
 */
#include "core/platform/desktop_notifier.h"

#include <QPointer>

namespace {
QPointer<DesktopNotifier> &current()
{
    static QPointer<DesktopNotifier> notifier;
    return notifier;
}
} // namespace

DesktopNotifier *DesktopNotifier::instance() { return current(); }

void DesktopNotifier::setInstance(DesktopNotifier *notifier) { current() = notifier; }
