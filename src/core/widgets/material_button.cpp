/*
 * Paints a push button in four variants from the theme's tokens and tracks its loading state.
 * sizeHint() and paintEvent() share labelFont() and padding(), so the space asked for matches what
 * is drawn. Colours are resolved at each paint, with a custom accent taking precedence over the
 * theme. While loading, the button is disabled and a child progress ring stands in for the icon
 * and label; placeSpinner() keeps that ring centred.
 */
#include "core/widgets/material_button.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/circular_progress.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

MaterialButton::MaterialButton(Variant variant, const QString &text, QWidget *parent)
    : QAbstractButton(parent), m_variant(variant)
{
    m_interaction = new InteractionTracker(this);
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    KitPaint::followTheme(this);
}

void MaterialButton::setIconName(const QString &name, MaterialIcon::Style style)
{
    m_iconName = name;
    m_iconStyle = style;
    // An icon widens sizeHint(), so the layout has to ask for the size again.
    updateGeometry();
    update();
}

// Affects colours only, so a repaint is enough. An invalid colour brings back the theme's value.
void MaterialButton::setAccentColor(const QColor &accent, const QColor &onAccent)
{
    m_accent = accent;
    m_onAccent = onAccent;
    update();
}

void MaterialButton::setLoading(bool loading)
{
    // A repeated value changes nothing, so setLoading(false) on an idle button does not undo a
    // caller's setEnabled(false).
    if (loading == m_loading)
        return;
    m_loading = loading;
    setEnabled(!loading);
    // The ring is made on the first load and then kept hidden between loads, so buttons that never
    // load carry no extra child.
    if (loading && !m_spinner) {
        m_spinner = new CircularProgress(this);
        m_spinner->setStrokeWidth(2);
    }
    if (m_spinner) {
        m_spinner->setVisible(loading);
        placeSpinner();
    }
    update();
}

QColor MaterialButton::accent() const { return m_accent.isValid() ? m_accent : AppTheme::current().button.accent; }

QColor MaterialButton::accentText() const
{
    // A custom accent serves as both fill and text colour, while the theme has a separate token
    // for each.
    return m_accent.isValid() ? m_accent : AppTheme::current().button.accentText;
}

QColor MaterialButton::onAccent() const
{
    return m_onAccent.isValid() ? m_onAccent : AppTheme::current().button.onAccent;
}

QFont MaterialButton::labelFont() const
{
    const ButtonTokens &b = AppTheme::current().button;
    return (m_variant == Variant::Text ? b.textLabel : b.label).font();
}

QMargins MaterialButton::padding() const
{
    const ButtonTokens &b = AppTheme::current().button;
    if (m_variant == Variant::Text)
        return {b.textPadH, b.textPadV, b.textPadH, b.textPadV};
    return {b.padH, b.padV, b.padH, b.padV};
}

QSize MaterialButton::sizeHint() const
{
    // The icon variant returns its box size as it is, without the focus margin added to the
    // others.
    if (m_variant == Variant::Icon)
        return {m_iconBoxSize, m_iconBoxSize};
    const int ring = 2 * KitPaint::focusMargin;
    const QFontMetricsF fm(labelFont());
    const QMargins pad = padding();
    // Rounding up plus one pixel leaves slack for paintEvent(), which elides with integer metrics.
    // A label of 60.2 px with 16 px side padding asks for 61 + 1 + 32 = 94, before any icon and
    // the focus margin.
    int w = int(std::ceil(fm.horizontalAdvance(text()))) + 1 + pad.left() + pad.right();
    if (!m_iconName.isEmpty())
        w += m_iconPixelSize + 8;
    const int h
        = std::max(int(std::ceil(fm.height())), m_iconName.isEmpty() ? 0 : m_iconPixelSize) + pad.top() + pad.bottom();
    return {w + ring, std::max(h, m_variant == Variant::Text ? 36 : 40) + ring};
}

// Layouts therefore do not squeeze the button below its full label; eliding happens only when it
// is given less room by other means.
QSize MaterialButton::minimumSizeHint() const { return sizeHint(); }

void MaterialButton::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const qreal m = KitPaint::focusMargin;
    // The inset leaves room for the focus ring, which would otherwise be cut off at the widget's
    // edge.
    const QRectF box = QRectF(rect()).adjusted(m, m, -m, -m);
    const qreal radius = m_variant == Variant::Icon ? box.height() / 2 : t.button.radius;

    // Disabled colours follow Material: on-surface at 12 % (fill) and 38 % (content). A loading
    // button keeps its own colours, dimmed, so the ring stays readable on it.
    const QColor disabledFill = AppColors::withAlpha(t.palette.onSurface, 0.12);
    const QColor disabledContent = AppColors::withAlpha(t.palette.onSurface, 0.38);
    QColor fill = Qt::transparent;
    QColor content;
    QColor outline = Qt::transparent;
    // A loading button is also disabled, so the cases test m_loading as well as enabled; otherwise
    // it would take the grey disabled colours.
    switch (m_variant) {
    case Variant::Filled:
        fill = enabled ? accent() : (m_loading ? AppColors::withAlpha(accent(), 0.75) : disabledFill);
        content = enabled || m_loading ? onAccent() : disabledContent;
        break;
    case Variant::Outlined:
        outline = enabled || m_loading ? accent() : disabledFill;
        content = enabled || m_loading ? accentText() : disabledContent;
        break;
    case Variant::Text:
        content = enabled || m_loading ? accentText() : disabledContent;
        break;
    case Variant::Icon:
        content = m_accent.isValid() ? m_accent : t.palette.mutedText;
        if (!enabled && !m_loading)
            content = disabledContent;
        break;
    }
    // Set here because the content colour depends on the variant and the current theme, both
    // resolved just above.
    if (m_loading && m_spinner)
        m_spinner->setColor(content);

    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    if (enabled) {
        // State layer: the content colour at 8 % on hover and 12 % while pressed.
        const qreal layer = isDown() ? 0.12 : (m_interaction->hovered() ? 0.08 : 0.0);
        if (layer > 0) {
            p.setBrush(AppColors::withAlpha(content, layer));
            p.drawRoundedRect(box, radius, radius);
        }
    }
    if (outline.alpha() > 0) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(outline, 1));
        // A 1 px pen is centred on its path. Moving the path in by half a pixel keeps the stroke
        // inside the box, so an edge at x = 4 is drawn from 4 to 5.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
    // The ring shows only for focus that came from the keyboard, so a mouse click does not leave
    // one behind.
    if (m_interaction->keyboardFocus() && hasFocus())
        KitPaint::focusRing(p, box, radius);

    if (m_loading)
        return;
    if (m_variant == Variant::Icon) {
        MaterialIcon::paint(p, box, m_iconName, m_iconStyle, m_iconPixelSize, content, isRightToLeft());
        return;
    }
    const QFont font = labelFont();
    const QFontMetrics fm(font);
    const int gap = 8;
    const int iconW = m_iconName.isEmpty() ? 0 : m_iconPixelSize + gap;
    const QMargins pad = padding();
    const QRect inner = rect().marginsRemoved(pad + QMargins(int(m), int(m), int(m), int(m)));
    // The inner width only limits the label's length; the icon and its gap are taken off first,
    // and the result is held at 0 when the button is too narrow.
    const QString label = fm.elidedText(text(), Qt::ElideRight, std::max(0, inner.width() - iconW));
    const int contentW = iconW + fm.horizontalAdvance(label);
    // Icon and label are centred as one group. In a 200 px button with an 18 px icon and an 80 px
    // label, the group is 18 + 8 + 80 = 106 wide and starts at 47, with the label at 73. Right to
    // left, mirroring inside the group puts the label at 47 and the icon at 135.
    QRect group((width() - contentW) / 2, 0, contentW, height());
    // Lay out icon then label in reading order.
    QRect iconRect(group.left(), 0, m_iconPixelSize, height());
    QRect textRect(group.left() + iconW, 0, contentW - iconW, height());
    iconRect = QStyle::visualRect(layoutDirection(), group, iconRect);
    textRect = QStyle::visualRect(layoutDirection(), group, textRect);
    if (!m_iconName.isEmpty())
        MaterialIcon::paint(p, iconRect, m_iconName, m_iconStyle, m_iconPixelSize, content, isRightToLeft());
    p.setFont(font);
    p.setPen(content);
    // Not clipped to the advance: some faces (Nastaliq above all) draw past it at the word ends.
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, label);
}

void MaterialButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The ring is in no layout, so it has to be centred again by hand after each resize.
    placeSpinner();
}

void MaterialButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Both changes alter what paintEvent() draws: the colours in one case, the order of icon and
    // label in the other.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LayoutDirectionChange)
        update();
}

void MaterialButton::keyPressEvent(QKeyEvent *event)
{
    // Enter activates the focused button, as Space does (and as on the web).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // Shows the pressed state briefly before the click is emitted. Returning without the base
        // class keeps the key from also reaching a dialog's default button.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void MaterialButton::placeSpinner()
{
    if (!m_spinner)
        return;
    // In an icon button the ring is no larger than the icon it replaces: a 16 px icon gets a 16 px
    // ring, a 24 px icon one of 20.
    const int d = m_variant == Variant::Icon ? std::min(20, m_iconPixelSize) : 20;
    m_spinner->setDiameter(d);
    m_spinner->setGeometry((width() - d) / 2, (height() - d) / 2, d, d);
}
