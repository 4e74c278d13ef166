/*
 * Turns upward wheel movement at the top of the view into a pull from 0 to 1, and a full pull, F5
 * or Ctrl+R into one refresh request. The wheel handler, the settle animation and setRefreshing
 * all change the pull through setPull, which derives the ring, the bubble's visibility and its
 * position from that one number. While m_refreshing is set, the wheel, the release timer and the
 * animation leave the pull alone, and further triggers are ignored until setRefreshing(false).
 */
#include "core/widgets/pull_to_refresh_area.h"

#include "core/theme/app_theme.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/kit_paint.h"

#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {

// Diameter of the drawn disc. The bubble widget is 48 square, as paintEvent insets the disc by 4
// on each side to leave room for the shadow.
constexpr int indicatorSize = 40;
constexpr int restingTop = 12;

// The round surface the ring sits on.
class RefreshBubble : public QWidget {
public:
    explicit RefreshBubble(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        KitPaint::followTheme(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &t = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = QRectF(rect()).adjusted(4, 4, -4, -4);
        KitPaint::softShadow(p, disc, disc.width() / 2, QColor(0, 0, 0, t.dark ? 80 : 40), 4);
        p.setPen(t.dark ? QPen(t.palette.border, 1) : Qt::NoPen);
        p.setBrush(t.palette.surface);
        p.drawEllipse(disc);
    }
};

} // namespace

PullToRefreshArea::PullToRefreshArea(QWidget *parent)
    : QScrollArea(parent),
      m_indicator(new RefreshBubble(this)),
      m_ring(new CircularProgress(m_indicator)),
      m_release(new QTimer(this)),
      m_settle(new QVariantAnimation(this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    m_indicator->resize(indicatorSize + 8, indicatorSize + 8);
    m_indicator->hide();
    m_ring->setDiameter(22);
    m_ring->setStrokeWidth(2.5);
    m_ring->setGeometry((m_indicator->width() - 22) / 2, (m_indicator->height() - 22) / 2, 22, 22);

    // A pull that stops short of the threshold springs back once the wheel has been still a moment.
    m_release->setSingleShot(true);
    m_release->setInterval(250);
    connect(m_release, &QTimer::timeout, this, [this] {
        if (m_refreshing)
            return;
        m_settle->stop();
        m_settle->setStartValue(m_pull);
        m_settle->setEndValue(0.0);
        m_settle->start();
    });
    m_settle->setDuration(180);
    connect(m_settle, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (!m_refreshing)
            setPull(v.toReal());
    });

    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &PullToRefreshArea::triggerRefresh);
    }
}

// Finds the shortcuts as direct children, so any other QShortcut parented directly to this area is
// switched too.
void PullToRefreshArea::setKeyboardRefreshEnabled(bool enabled)
{
    for (QShortcut *s : findChildren<QShortcut *>(Qt::FindDirectChildrenOnly))
        s->setEnabled(enabled);
}

void PullToRefreshArea::setRefreshing(bool refreshing)
{
    if (refreshing == m_refreshing)
        return;
    // The flag changes before the pull does: setPull then leaves the ring at -1 during a refresh,
    // and the settle handler accepts values again after it.
    m_refreshing = refreshing;
    m_release->stop();
    m_settle->stop();
    if (refreshing) {
        m_ring->setValue(-1);
        setPull(1.0);
    } else {
        m_settle->setStartValue(1.0);
        m_settle->setEndValue(0.0);
        m_settle->start();
    }
}

void PullToRefreshArea::triggerRefresh()
{
    if (m_refreshing || !m_enabled)
        return;
    // The state is set before the signal goes out, so a listener may finish at once with
    // setRefreshing(false), and a trigger during the signal is ignored.
    setRefreshing(true);
    Q_EMIT refreshRequested();
}

void PullToRefreshArea::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    const QPoint pixels = event->pixelDelta();
    const int dy = pixels.isNull() ? event->angleDelta().y() : pixels.y();
    // Only movement that starts with the view already at the top counts as a pull; the
    // movement that brings the view to the top merely scrolls.
    const bool atTop = bar->value() == bar->minimum();
    if (!m_enabled || m_refreshing || !atTop || dy <= 0) {
        if (dy < 0 && m_pull > 0 && !m_refreshing)
            setPull(0);
        QScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    // A spring-back still running would overwrite the new pull; once stopped, the pull goes on
    // from where it had got to.
    m_settle->stop();
    // A wheel notch of 120 adds 120/360, so the third one fills the pull; a 35 pixel swipe adds
    // 35/140, a quarter.
    const int threshold = pixels.isNull() ? wheelThreshold : pixelThreshold;
    setPull(std::min(1.0, m_pull + qreal(dy) / threshold));
    if (m_pull >= 1.0)
        triggerRefresh();
    else
        m_release->start();
}

void PullToRefreshArea::setPull(qreal pull)
{
    m_pull = pull;
    if (!m_refreshing)
        m_ring->setValue(std::min(0.85, pull * 0.85));
    m_indicator->setVisible(pull > 0.001);
    placeIndicator();
}

void PullToRefreshArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeIndicator();
}

void PullToRefreshArea::placeIndicator()
{
    const QRect vp = viewport()->geometry();
    const int hidden = -m_indicator->height();
    // The bubble is 48 high, so y runs from 48 above the viewport's top at pull 0, through 18
    // above it at 0.5, to 12 below it at 1.
    const int y = vp.top() + hidden + int((restingTop - hidden) * m_pull);
    m_indicator->move(vp.left() + (vp.width() - m_indicator->width()) / 2, y);
    m_indicator->raise();
}
