/*
 * Draws a pill-shaped filter button whose selected look is a flag set from outside, not the
 * button's checked state. The setters store what is shown and ask the layout for a new size,
 * because sizeHint follows the label, the icon and the flag. paintEvent then walks the same parts
 * from the leading edge: padding, icon, label, arrow.
 */
#include "features/catalogue/widgets/filter_pill.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"
#include "features/catalogue/widgets/catalogue_metrics.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kHeight = 34;
constexpr int kPadH = 14;
constexpr int kIcon = 18;

// Shared by sizeHint and paintEvent, so the label is measured in the font it is painted with; the
// colour is left unset because the pen supplies it.
QFont labelFont() { return TextStyle{QColor(), 13, 600}.font(); }
} // namespace

FilterPill::FilterPill(QWidget *parent) : QAbstractButton(parent), m_interaction(new InteractionTracker(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    KitPaint::followTheme(this);
}

void FilterPill::setSelectedLook(bool selected)
{
    m_selected = selected;
    updateGeometry();
    update();
}

void FilterPill::setIconName(const QString &name)
{
    m_icon = name;
    updateGeometry();
    update();
}

void FilterPill::setLabel(const QString &text)
{
    setText(text);
    setAccessibleName(text);
    updateGeometry();
}

QSize FilterPill::sizeHint() const
{
    // A 50 pixel label alone gives 28 + 50 = 78; the selected look adds 18 for the arrow, making
    // 96.
    int w = 2 * kPadH + QFontMetrics(labelFont()).horizontalAdvance(text());
    if (!m_icon.isEmpty())
        w += kIcon + 4;
    if (m_selected)
        w += kIcon;
    return {w, kHeight};
}

void FilterPill::paintEvent(QPaintEvent *)
{
    const NamedColors &colors = AppTheme::current().colors;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel in on each side, so a 34 pixel pill has a 32 pixel body and fully round ends of
    // radius 16.
    const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor fill = m_selected ? colors.brand : colors.filterFill;
    const QColor label = m_selected ? colors.onBrand : colors.filterLabel;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    if (m_interaction->hovered() || isDown()) {
        p.setBrush(AppColors::withAlpha(m_selected ? colors.onBrand : AppTheme::current().palette.onSurface,
                                        isDown() ? catalogue_metrics::filter_pill::kPressedWash
                                                 : catalogue_metrics::filter_pill::kHoverWash));
        p.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    }
    int x = kPadH;
    // Takes positions as if left to right and mirrors them within the pill: in a 96 pixel pill, an
    // arrow at 64 moves to 96 - 64 - 18 = 14 when the layout runs right to left.
    auto visual = [&](int left, int width) {
        return QRectF(QStyle::visualRect(layoutDirection(), rect(), QRect(left, (height() - kIcon) / 2, width, kIcon)));
    };
    if (!m_icon.isEmpty()) {
        MaterialIcon::paint(p, visual(x, kIcon), m_icon, MaterialIcon::Style::Filled, kIcon, label, rtl);
        x += kIcon + catalogue_metrics::filter_pill::iconGap();
    }
    const int textW = QFontMetrics(labelFont()).horizontalAdvance(text());
    p.setFont(labelFont());
    p.setPen(label);
    p.drawText(QStyle::visualRect(layoutDirection(), rect(), QRect(x, 0, textW + 1, height())),
               Qt::AlignVCenter | Qt::AlignLeft, text());
    x += textW;
    if (m_selected)
        MaterialIcon::paint(p, visual(x, kIcon), QStringLiteral("arrow_drop_down"), MaterialIcon::Style::Filled, kIcon,
                            label, rtl);
    if (m_interaction->keyboardFocus() && hasFocus())
        KitPaint::focusRing(p, body, body.height() / 2);
}

void FilterPill::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
