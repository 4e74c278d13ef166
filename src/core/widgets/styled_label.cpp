#include "core/widgets/styled_label.h"

#include "core/theme/theme_notifier.h"

#include <QEvent>

StyledLabel::StyledLabel(Role role, const QString &text, QWidget *parent) : QLabel(text, parent), m_role(role)
{
    setTextFormat(Qt::PlainText);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] { applyStyle(); });
    applyStyle();
    alignToReadingStart();
}

void StyledLabel::alignToReadingStart()
{
    // Plain QLabel aligns by the direction of its text; an absolute alignment follows the layout.
    setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
}

void StyledLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // Re-aligned only while the label still has its own start alignment (AlignAbsolute marks it).
    if (event->type() == QEvent::LayoutDirectionChange && (alignment() & Qt::AlignAbsolute))
        alignToReadingStart();
}

void StyledLabel::setRole(Role role)
{
    m_role = role;
    applyStyle();
}

void StyledLabel::setColorOverride(const QColor &color)
{
    m_override = color;
    m_paletteColor = nullptr;
    applyStyle();
}

void StyledLabel::setPaletteColor(QColor ThemePalette::*color)
{
    m_paletteColor = color;
    m_override = QColor();
    applyStyle();
}

void StyledLabel::applyStyle()
{
    const ThemeTokens &t = AppTheme::current();
    const TextStyle &style = t.text.*m_role;
    setFont(style.font());
    // A tall script face (Nastaliq) inks past its line box; the label keeps room for it.
    setContentsMargins(AppTheme::inkMargins(style.pixelSize));
    QColor color = style.color;
    // The primary colour as text is the brand blue that reads on a card or the page: the same blue
    // in the light theme, its light tint in the dark one (the deep blue is 2.1:1 on a dark card).
    if (m_paletteColor == &ThemePalette::primary)
        color = t.colors.brandForeground;
    else if (m_paletteColor)
        color = t.palette.*m_paletteColor;
    else if (m_override.isValid())
        color = m_override;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
}
