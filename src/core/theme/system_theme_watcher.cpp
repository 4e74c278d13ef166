/*
 * Keeps a single dark-or-light answer, m_isDark, and emits changed() when it flips. Portal
 * replies, portal signals and registry polls are each reduced to an optional bool that
 * setSystemPreference() stores, while palette changes arrive through an event filter on the
 * application. Both routes end in reevaluate(), which prefers the stored value and asks the
 * palette when there is none. The portal and registry code is compiled in by platform conditions;
 * without either, the palette alone decides.
 */
#include "core/theme/system_theme_watcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>
#include <QTimer>
#include <QVariant>

#ifdef VELMORA_HAVE_QTDBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif

namespace {

#ifdef VELMORA_HAVE_QTDBUS
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
// A portal that does not answer quickly is treated as absent; the palette decides meanwhile.
constexpr int kPortalTimeoutMs = 3000;
#endif

#ifdef Q_OS_WIN
constexpr int kRegistryPollMs = 2000;
#endif

} // namespace

#ifdef VELMORA_HAVE_QTDBUS
// QDBusConnection::connect delivers signals to named slots only, so the portal's change signal
// lands on this small object, which passes the value on.
class PortalSettingsListener : public QObject {
    Q_OBJECT
public:
    // The listener is a QObject child of the watcher and is deleted with it, so the raw pointer
    // back needs no check.
    explicit PortalSettingsListener(SystemThemeWatcher *watcher) : QObject(watcher), m_watcher(watcher) {}

public Q_SLOTS:
    // The connection does not filter by argument, so changes to other settings arrive here too and
    // are dropped.
    void settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
    {
        if (nameSpace == kAppearanceNamespace && key == kColorSchemeKey)
            m_watcher->applyColorScheme(value.variant());
    }

private:
    SystemThemeWatcher *m_watcher;
};
#endif

SystemThemeWatcher::SystemThemeWatcher(QObject *parent, int portalDelayMs) : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    // The first value is set directly and without a signal, so isDark() already has an answer
    // while the other sources are still to be asked.
    m_isDark = paletteIsDark();
    // A negative delay asks the portal inside the constructor; zero or more defers it to the event
    // loop, and having `this` as context cancels the call if the watcher is destroyed first.
    if (portalDelayMs < 0)
        watchPortal();
    else
        QTimer::singleShot(portalDelayMs, this, &SystemThemeWatcher::watchPortal);
#ifdef Q_OS_WIN
    m_registryTimer = new QTimer(this);
    m_registryTimer->setInterval(kRegistryPollMs);
    connect(m_registryTimer, &QTimer::timeout, this, &SystemThemeWatcher::pollRegistry);
    m_registryTimer->start();
    // This first reading happens before a caller can connect to changed(), so callers should read
    // isDark() once after construction.
    pollRegistry();
#endif
}

SystemThemeWatcher::~SystemThemeWatcher()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

std::optional<bool> SystemThemeWatcher::darkFromColorScheme(const QVariant &value)
{
    QVariant v = value;
#ifdef VELMORA_HAVE_QTDBUS
    // The portal's Read wraps the value in one or two variants, depending on its version.
    for (int depth = 0; depth < 4 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        v = v.value<QDBusVariant>().variant();
#endif
    // Just integer types go on, because toLongLong() would also convert a string "1" or a bool and
    // report a preference from a value of the wrong kind. A value still wrapped after four rounds
    // ends in the default branch as well.
    switch (v.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        break;
    default:
        return std::nullopt;
    }
    const qlonglong scheme = v.toLongLong();
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

bool SystemThemeWatcher::paletteIsDark()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Lightness runs from 0 to 255, so the split is at the middle: a window colour of #1E293B has
    // (59 + 30) / 2 = 44 and counts as dark, white has 255 and counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void SystemThemeWatcher::applyColorScheme(const QVariant &value)
{
    // Set even when the new value states no preference, so that a late answer to the initial Read
    // cannot bring back an older one.
    m_portalChanged = true;
    setSystemPreference(darkFromColorScheme(value));
}

bool SystemThemeWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object sees the events of other objects too, hence the check on
    // `watched`. The event is passed on, not consumed.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        reevaluate();
    return QObject::eventFilter(watched, event);
}

void SystemThemeWatcher::setSystemPreference(std::optional<bool> dark)
{
    m_systemPreference = dark;
    reevaluate();
}

void SystemThemeWatcher::reevaluate()
{
    const bool dark = m_systemPreference.value_or(paletteIsDark());
    if (dark == m_isDark)
        return;
    // Stored before the signal, so that a slot calling isDark() gets the new value.
    m_isDark = dark;
    Q_EMIT changed();
}

void SystemThemeWatcher::watchPortal()
{
#ifdef VELMORA_HAVE_QTDBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The subscription comes before the Read, so a change made between the two is still heard.
    auto *listener = new PortalSettingsListener(this);
    bus.connect(kPortalService, kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"), listener,
                SLOT(settingChanged(QString, QString, QDBusVariant)));

    QDBusMessage read
        = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface, QStringLiteral("Read"));
    read << kAppearanceNamespace << kColorSchemeKey;
    // The call is asynchronous, so a slow portal does not block the interface. The pending watcher
    // is a child of this object and deletes itself after its answer.
    auto *pending = new QDBusPendingCallWatcher(bus.asyncCall(read, kPortalTimeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QVariant> reply = *call;
        // Without a portal the palette decides; a change that arrived first is newer than this answer.
        if (reply.isError() || m_portalChanged)
            return;
        setSystemPreference(darkFromColorScheme(reply.value()));
    });
#endif
}

void SystemThemeWatcher::pollRegistry()
{
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant lightApps = personalize.value(QStringLiteral("AppsUseLightTheme"));
    bool ok = false;
    // A missing or non-numeric value leaves `ok` false, which clears the preference and lets the
    // palette decide. Otherwise 0 means dark and any other number light.
    const int light = lightApps.toInt(&ok);
    setSystemPreference(ok ? std::optional<bool>(light == 0) : std::nullopt);
#endif
}

#ifdef VELMORA_HAVE_QTDBUS
#include "system_theme_watcher.moc"
#endif
