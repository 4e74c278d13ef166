/*
 * Paints the start page by hand and, the first time it is shown, restores the session and then
 * hands over to the router. That first show event starts the entrance animation and a coroutine
 * that waits, initialises the auth provider, waits again and navigates. The animation and the
 * spinner timer only change a number and ask for a repaint; paintEvent works out the picture from
 * those two numbers and the current theme.
 */
#include "features/splash/screens/splash_screen.h"
#include "core/localization/app_localizations.h"
#include "core/router/routes.h"
#include "core/state/detached.h"
#include "core/theme/app_theme.h"

#include "core/router/router.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"
#include "core/theme/app_colors.h"
#include "core/theme/material_icon.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QEasingCurve>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

namespace {
// Both pauses are shared by all instances, and each is read when its sleep begins. The defaults
// add up to 1500 ms, the length of the entrance, and the session restore comes on top.
std::chrono::milliseconds g_before{500};
std::chrono::milliseconds g_after{1000};

// The splash's column, top to bottom: the mark, the name, the tagline and the spinner. It fades in
// and grows to full size from kStartScale.
constexpr qreal kStartScale = 0.8;
constexpr qreal kGrowth = 0.2; // 1 - kStartScale, written out so the product stays exact
constexpr int kTitleSize = 40;
constexpr int kTaglineSize = 16;
constexpr qreal kMark = 96;
constexpr qreal kMarkRadius = 24;
constexpr int kMarkIcon = 56;
constexpr qreal kTitleLine = 48;
constexpr qreal kTaglineLine = 22;
constexpr qreal kSpinner = 24;
constexpr qreal kSpinnerPen = 2.5;
constexpr int kSpinnerSweep = 270; // degrees: an open ring, so its turning shows
constexpr int kArcUnitsPerDegree = 16; // QPainter::drawArc counts sixteenths of a degree
} // namespace

void SplashScreen::setDelays(std::chrono::milliseconds before, std::chrono::milliseconds after)
{
    g_before = before;
    g_after = after;
}

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent), m_entrance(new QVariantAnimation(this)), m_spinner(new QTimer(this))
{
    setAccessibleName(QStringLiteral("Velmora"));
    m_entrance->setDuration(1500);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
    // A step of 6 degrees every 16 ms makes a full turn in 60 steps, a little under a second.
    m_spinner->setInterval(16);
    connect(m_spinner, &QTimer::timeout, this, [this] {
        m_spinAngle = (m_spinAngle + 6) % 360;
        update();
    });
}

void SplashScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_spinner->start();
    // The page can be shown again after being hidden: the spinner restarts each time, but the
    // entrance and the session restore run once per instance.
    if (!m_started) {
        m_started = true;
        m_entrance->start();
        initializeApp();
    }
}

void SplashScreen::hideEvent(QHideEvent *event)
{
    m_spinner->stop();
    QWidget::hideEvent(event);
}

void SplashScreen::initializeApp()
{
    // The pointer is a parameter and not a capture: a coroutine keeps its parameters in its own
    // frame, while captures would go with the lambda object when initializeApp returns.
    auto run = [](QPointer<SplashScreen> self) -> QCoro::Task<void> {
        co_await QCoro::sleepFor(g_before);
        AuthProvider *auth = provider<AuthProvider>();
        if (auth)
            co_await auth->init();
        co_await QCoro::sleepFor(g_after);
        // The page may have been destroyed or hidden during the waits, and then it must not
        // navigate; the pointer is tested before it is used.
        if (!self || !self->isVisible())
            co_return;
        if (auto *router = provider<Router>())
            router->go(auth && auth->isSignedIn() ? auth->roleHome() : routes::login());
    };
    startDetached(run(QPointer<SplashScreen>(this)), this, QStringLiteral("Session restore"));
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(rect().topLeft(), rect().bottomRight());
    bg.setColorAt(0, AppTheme::current().colors.heroStart);
    bg.setColorAt(1, AppTheme::current().colors.heroEnd);
    p.fillRect(rect(), bg);

    // Fade in (ease-in) and grow from 0.8 (ease-out) over the first half of the animation.
    const qreal half = qMin(1.0, m_progress * 2);
    // At m_progress 0.25, half is 0.5: opacity is 0.25 and scale is 0.8 + 0.2 * 0.75 = 0.95. From
    // 0.5 on both stay at 1.
    const qreal opacity = QEasingCurve(QEasingCurve::InQuad).valueForProgress(half);
    const qreal scale = kStartScale + kGrowth * QEasingCurve(QEasingCurve::OutQuad).valueForProgress(half);

    QFont title(QStringLiteral("Inter"));
    title.setPixelSize(kTitleSize);
    title.setWeight(QFont::Bold);
    QFont line(QStringLiteral("Inter"));
    line.setPixelSize(kTaglineSize);
    const SpacingTokens &s = AppTheme::current().spacing;
    const qreal markSize = kMark, gap1 = s.xl, titleH = kTitleLine, gap2 = s.sm, lineH = kTaglineLine, gap3 = s.xxl,
                ring = kSpinner;
    const qreal total = markSize + gap1 + titleH + gap2 + lineH + gap3 + ring;
    const QPointF c = QRectF(rect()).center();

    p.setOpacity(opacity);
    // The origin moves to the centre before scaling, so the column grows from its middle; from
    // here on coordinates are relative to the centre, and y starts half the column's height above
    // it.
    p.translate(c);
    p.scale(scale, scale);
    qreal y = -total / 2;
    const QRectF mark(-markSize / 2, y, markSize, markSize);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::current().colors.onBrand);
    p.drawRoundedRect(mark, kMarkRadius, kMarkRadius);
    MaterialIcon::paint(p, mark, QStringLiteral("school"), MaterialIcon::Style::Filled, kMarkIcon,
                        AppTheme::current().colors.heroStart);
    y += markSize + gap1;
    p.setPen(AppTheme::current().colors.onBrand);
    p.setFont(title);
    p.drawText(QRectF(-width() / 2.0, y, width(), titleH), Qt::AlignCenter, QStringLiteral("Velmora"));
    y += titleH + gap2;
    p.setFont(line);
    p.setPen(AppTheme::current().colors.onBrandSecondary);
    p.drawText(QRectF(-width() / 2.0, y, width(), lineH), Qt::AlignCenter,
               AppLocalizations::current().get(u"splash_tagline"));
    y += lineH + gap3;
    QPen arc(AppTheme::current().colors.onBrand, kSpinnerPen, Qt::SolidLine, Qt::RoundCap);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    // drawArc counts angles counter-clockwise, so the negated start angle turns the ring
    // clockwise.
    p.drawArc(QRectF(-ring / 2, y, ring, ring), -m_spinAngle * kArcUnitsPerDegree, kSpinnerSweep * kArcUnitsPerDegree);
}
