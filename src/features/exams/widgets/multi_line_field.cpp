/*
 * Wraps a plain text editor under a label, at a height fixed for a given number of lines, and
 * passes on each text change. Theme changes arrive through ThemeNotifier and direction changes
 * through changeEvent(); both adjust the existing editor, so the typed text stays.
 */
#include "features/exams/widgets/multi_line_field.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/styled_label.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

MultiLineField::MultiLineField(const QString &label, int lines, QWidget *parent)
    : QWidget(parent), m_label(new StyledLabel(&TextStyles::labelMedium, label, this)), m_edit(new QPlainTextEdit(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_label);
    column->addWidget(m_edit);
    // Tab moves on to the next control instead of typing a tab, so keyboard users can leave the
    // box.
    m_edit->setTabChangesFocus(true);
    m_edit->setAccessibleName(label);
    const QFontMetrics fm(AppTheme::current().text.bodyLarge.font());
    // With a line spacing of 24 and 3 lines this gives 72 + 24 + 2 = 98 pixels. Longer text
    // scrolls inside the box.
    m_edit->setFixedHeight(fm.lineSpacing() * lines + 2 * 12 + 2);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { Q_EMIT textChanged(m_edit->toPlainText()); });
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, &MultiLineField::restyle);
    restyle();
}

void MultiLineField::setLabel(const QString &label)
{
    m_label->setText(label);
    m_edit->setAccessibleName(label);
}

QString MultiLineField::text() const { return m_edit->toPlainText(); }

void MultiLineField::setText(const QString &text)
{
    // setPlainText() resets the cursor and the undo history and emits textChanged, so writing back
    // the same text must do nothing.
    if (text != m_edit->toPlainText())
        m_edit->setPlainText(text);
}

void MultiLineField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        m_edit->document()->setDefaultTextOption([this] {
            // Starts from the current options so that only the direction changes.
            QTextOption o = m_edit->document()->defaultTextOption();
            o.setTextDirection(layoutDirection());
            return o;
        }());
}

void MultiLineField::restyle()
{
    const ThemeTokens &t = AppTheme::current();
    m_edit->setFont(t.text.bodyLarge.font());
    // HexArgb keeps the alpha of translucent theme colours, which the default name() would drop.
    m_edit->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                       " padding: 8px; } QPlainTextEdit:focus { border: 2px solid %4; }")
            .arg(t.field.fill.name(QColor::HexArgb), t.palette.onSurface.name(QColor::HexArgb),
                 t.field.border.name(QColor::HexArgb), t.field.focusedBorder.name(QColor::HexArgb)));
}
