/*
 * Stacks an icon, a text and an explanation in a column that equal stretches above and below keep
 * vertically centred. An empty icon name or explanation hides its widget, both at construction and
 * in the setters, and a later non-empty value shows it again.
 */
#include "core/widgets/empty_state.h"

#include "core/widgets/icon_label.h"
#include "core/widgets/styled_label.h"

#include <QVBoxLayout>

EmptyState::EmptyState(const QString &iconName, const QString &text, const QString &explanation, QWidget *parent)
    : QWidget(parent),
      m_icon(new IconLabel(iconName, 64, this)),
      m_text(new StyledLabel(&TextStyles::titleMedium, text, this)),
      m_explanation(new StyledLabel(&TextStyles::bodySmall, explanation, this))
{
    auto *layout = new QVBoxLayout(this);
    // The spacing is read once here, so the margins keep these values for the widget's lifetime.
    const SpacingTokens &space = AppTheme::current().spacing;
    layout->setContentsMargins(space.xl, space.xl, space.xl, space.xl);
    layout->setSpacing(space.sm);
    layout->addStretch(1);
    m_icon->setPaletteColor(&ThemePalette::faintText);
    m_icon->setVisible(!iconName.isEmpty());
    // The alignment keeps the icon at its own size instead of stretching it across the column.
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    // This gap is a layout item of its own and remains even when the icon is hidden.
    layout->addSpacing(space.sm);
    for (StyledLabel *label : {m_text, m_explanation}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    m_text->setPaletteColor(&ThemePalette::mutedText);
    m_explanation->setPaletteColor(&ThemePalette::faintText);
    m_explanation->setVisible(!explanation.isEmpty());
    layout->addStretch(1);
}

void EmptyState::setText(const QString &text) { m_text->setText(text); }

void EmptyState::setExplanation(const QString &explanation)
{
    m_explanation->setText(explanation);
    m_explanation->setVisible(!explanation.isEmpty());
}

void EmptyState::setIconName(const QString &iconName)
{
    m_icon->setIconName(iconName);
    m_icon->setVisible(!iconName.isEmpty());
}
