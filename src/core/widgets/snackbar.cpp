/*
 * Places, times and paints a notice that fades and slides in at the bottom of its window. show()
 * retires the notice that current() finds, builds a new one and starts its entry animation and
 * timer together. Each animation step stores m_progress, from which place() derives the position
 * and paintEvent() the opacity. The timer and the close button both lead to dismiss(), which sets
 * m_dismissing and runs the animation back to 0; its end emits dismissed() and closes the widget,
 * which deletes it.
 */
#include "core/widgets/snackbar.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/icon_button.h"
#include "core/widgets/kit_paint.h"

#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>

namespace {

int g_durationMs = 4000;
constexpr int maxWidth = 560;
constexpr int sideMargin = 16;
constexpr int bottomMargin = 24;
constexpr int padH = 16;
constexpr int padV = 14;
constexpr int closeBox = 32;

// Shared by sizeHint() and paintEvent(), so the text wraps when drawn as it did when measured.
QFont noticeFont()
{
    QFont f = AppTheme::current().text.bodyMedium.font();
    f.setPixelSize(AppTheme::current().snackbar.pixelSize);
    return f;
}

} // namespace

Snackbar *Snackbar::show(QWidget *anyWidgetInWindow, const QString &text, QColor background)
{
    if (!anyWidgetInWindow)
        return nullptr;
    QWidget *window = anyWidgetInWindow->window();
    if (Snackbar *old = current(window)) {
        // Replaced at once, without an exit animation, so two notices never overlap.
        old->m_dismissing = true;
        old->hide();
        // Emitted by hand, as no exit animation ends here to do it. The flag set above makes
        // current() and dismiss() ignore the old notice until its deferred deletion.
        Q_EMIT old->dismissed();
        old->deleteLater();
    }
    auto *bar = new Snackbar(window, text, background);
    // Positioned before it is shown; m_progress is still 0, so it starts at the low end of the
    // slide.
    bar->place();
    // Qualified because the static show() of this class hides the one of QWidget.
    bar->QWidget::show();
    bar->raise();
    bar->m_animation->setStartValue(0.0);
    bar->m_animation->setEndValue(1.0);
    bar->m_animation->start();
    // The time includes the slide-in, as both start here.
    bar->m_timer->start(g_durationMs);
    return bar;
}

Snackbar *Snackbar::current(QWidget *anyWidgetInWindow)
{
    if (!anyWidgetInWindow)
        return nullptr;
    // Notices are direct children of their window; at most one of them is not on its way out.
    const auto bars = anyWidgetInWindow->window()->findChildren<Snackbar *>(QString(), Qt::FindDirectChildrenOnly);
    for (Snackbar *bar : bars) {
        // isHidden() is true only after an explicit hide, so a notice in a minimised window still
        // counts as showing.
        if (!bar->m_dismissing && !bar->isHidden())
            return bar;
    }
    return nullptr;
}

// Read when a notice is shown; a timer already running keeps its old interval.
void Snackbar::setDuration(int ms) { g_durationMs = ms; }

int Snackbar::duration() { return g_durationMs; }

Snackbar::Snackbar(QWidget *window, const QString &text, const QColor &background)
    : QWidget(window),
      m_text(text),
      m_background(background),
      m_timer(new QTimer(this)),
      m_animation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(text);
    setAccessibleDescription(QStringLiteral("notice"));
    m_close = new IconButton(QStringLiteral("close_rounded"), AppLocalizations::current().get(u"dismiss"), this);
    m_close->setIconSizes(18, closeBox);
    m_close->setFocusPolicy(Qt::TabFocus);
    connect(m_close, &QAbstractButton::clicked, this, &Snackbar::dismiss);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &Snackbar::restyle);
    // Needs m_close, so it cannot run before the button is created.
    restyle();
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Snackbar::dismiss);
    m_animation->setDuration(180);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        // The close button cannot fade with the painted notice: it shows once mostly opaque.
        m_close->setVisible(m_progress > 0.5);
        place();
        update();
    });
    // The entry animation ends here too, with m_dismissing still false, and then the notice just
    // stays.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_dismissing) {
            Q_EMIT dismissed();
            close();
        }
    });
    // The notice is in no layout, so eventFilter() has to follow the window's size.
    window->installEventFilter(this);
}

QColor Snackbar::foreground() const
{
    // Coloured notices (success, failure) carry white text; the plain one uses the theme's.
    return m_background.isValid() ? QColor(Qt::white) : AppTheme::current().snackbar.foreground;
}

void Snackbar::restyle()
{
    m_close->setIconColor(AppColors::withAlpha(foreground(), 0.85));
    update();
}

void Snackbar::dismiss()
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    m_timer->stop();
    m_animation->stop();
    // Starts from the present progress, so a notice dismissed at 0.4 of its entry fades from 0.4
    // without a jump.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(0.0);
    m_animation->setDuration(140);
    m_animation->start();
}

// The width follows the window within 200 to 560, the height the wrapped text. A window 400 wide
// gives 400 - 32 = 368, which leaves 368 - 32 - 32 - 4 = 300 for the text; text 40 high then gives
// 40 + 28 = 68.
QSize Snackbar::sizeHint() const
{
    const int available = parentWidget() ? parentWidget()->width() - 2 * sideMargin : maxWidth;
    const int w = std::clamp(available, 200, maxWidth);
    const QFontMetrics fm(noticeFont());
    const int textW = w - 2 * padH - closeBox - 4;
    const QRect textRect = fm.boundingRect(QRect(0, 0, textW, 10000), Qt::TextWordWrap, m_text);
    return {w, std::max(48, textRect.height() + 2 * padV)};
}

void Snackbar::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    const QSize s = sizeHint();
    // From 16 px below the resting place at progress 0 to none at 1.
    const int rise = int((1.0 - m_progress) * 16);
    setGeometry((window->width() - s.width()) / 2, window->height() - bottomMargin - s.height() + rise, s.width(),
                s.height());
}

QRect Snackbar::closeRect() const
{
    // Computed for left-to-right and mirrored: at width 560 the button starts at x = 520, or at 8
    // in right-to-left layouts.
    const QRect r(width() - closeBox - 8, (height() - closeBox) / 2, closeBox, closeBox);
    return QStyle::visualRect(layoutDirection(), rect(), r);
}

void Snackbar::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_progress);
    const QColor bg = m_background.isValid() ? m_background : t.snackbar.background;
    const QColor fg = foreground();
    // The inset keeps a rim for the shadow, as a widget cannot paint outside its own rectangle.
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    KitPaint::softShadow(p, box, t.snackbar.radius, QColor(0, 0, 0, t.dark ? 90 : 50), 6);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(box, t.snackbar.radius, t.snackbar.radius);
    // Must keep the same width formula as sizeHint(), or the text could wrap into more lines than
    // the height allows.
    const QRect textRect = QStyle::visualRect(
        layoutDirection(), rect(), QRect(padH, padV, width() - 2 * padH - closeBox - 4, height() - 2 * padV));
    p.setFont(noticeFont());
    p.setPen(fg);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextWordWrap, m_text);
}

void Snackbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_close->setGeometry(closeRect());
}

void Snackbar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A change of direction alone brings no resize, so the button is moved here as well.
    if (event->type() == QEvent::LayoutDirectionChange)
        m_close->setGeometry(closeRect());
}

bool Snackbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}
