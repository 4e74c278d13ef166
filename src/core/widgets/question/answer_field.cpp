/*
 * Wraps a frameless, transparent plain text editor in a painted field frame and sizes the whole to
 * the number of wrapped lines. A text, font, limit or size change leads to relayout, which asks
 * the parent layout for a new height when sizeHint differs and places the editor inside the frame.
 * The resize that follows runs relayout again, which then finds the height right. Keys and focus
 * belong to the editor, so an event filter on it decides what Enter does and repaints the frame
 * when focus moves.
 */
#include "core/widgets/question/answer_field.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/field_frame.h"
#include "core/widgets/text_direction.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace {
constexpr int kPadV = 14;
}

AnswerField::AnswerField(QWidget *parent) : QWidget(parent), m_edit(new QPlainTextEdit(this))
{
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setTabChangesFocus(true);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->setAutoFillBackground(false);
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // With no document margin the text height is lines times line spacing, which sizeHint counts
    // on.
    m_edit->document()->setDocumentMargin(0);
    text_direction::keepFollowingContent(m_edit);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        relayout();
        Q_EMIT textChanged(m_edit->toPlainText());
    });
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] { restyle(); });
    restyle();
}

QString AnswerField::text() const { return m_edit->toPlainText(); }

void AnswerField::setText(const QString &text)
{
    // Setting the same text again would reset the cursor and the undo history, so a listener of
    // textChanged may hand the typed text straight back.
    if (text != m_edit->toPlainText())
        m_edit->setPlainText(text);
}

void AnswerField::setLabel(const QString &label)
{
    m_label = label;
    m_edit->setAccessibleName(label);
    update();
}

// Limits only the lines shown: longer text is kept and scrolls. Values below 1 count as 1.
void AnswerField::setMaxLines(int lines)
{
    m_maxLines = std::max(1, lines);
    relayout();
}

void AnswerField::setMinLines(int lines)
{
    m_minLines = std::max(1, lines);
    relayout();
}

void AnswerField::setEnterSubmits(bool submits) { m_enterSubmits = submits; }

void AnswerField::setNumericHint(bool numeric)
{
    m_edit->setInputMethodHints(numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
}

// Counts wrapped lines, not paragraphs, and stops once the maximum is reached, so a long text
// costs little. A block not laid out yet counts as one line. The lower bound is capped by the
// maximum because std::clamp needs its bounds in order: with a minimum of 4 and a maximum of 2 the
// result is 2.
int AnswerField::visibleLines() const
{
    int lines = 0;
    for (QTextBlock b = m_edit->document()->begin(); b.isValid() && lines < m_maxLines; b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    return std::clamp(lines, std::min(m_minLines, m_maxLines), m_maxLines);
}

QSize AnswerField::sizeHint() const
{
    const int line = QFontMetrics(m_edit->font()).lineSpacing();
    // With a line spacing of 20 and two lines this is 40 + 28 + 2 = 70 below the label inset.
    // relayout gives the editor 70 - 14 - 12 = 44 of it, 4 more than the lines need. Change both
    // sums together.
    return {320, FieldFrame::labelInset + visibleLines() * line + 2 * kPadV + 2};
}

QSize AnswerField::minimumSizeHint() const { return {120, sizeHint().height()}; }

void AnswerField::relayout()
{
    const QSize hint = sizeHint();
    if (height() != hint.height())
        updateGeometry();
    const FieldTokens &f = AppTheme::current().field;
    const QRect box(0, FieldFrame::labelInset, width(), height() - FieldFrame::labelInset);
    m_edit->setGeometry(box.adjusted(f.padH, kPadV, -f.padH, -kPadV + 2));
    // Below the maximum the box can still grow, so the scroll bar stays off and takes no width
    // from the text, which would wrap it anew.
    m_edit->setVerticalScrollBarPolicy(visibleLines() >= m_maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    update();
}

void AnswerField::restyle()
{
    const ThemeTokens &t = AppTheme::current();
    m_edit->setFont(t.text.bodyLarge.font());
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Text, t.palette.onSurface);
    pal.setColor(QPalette::Base, AppTheme::current().colors.transparent);
    m_edit->setPalette(pal);
    // The line spacing comes from the font set above, so the height has to be worked out again.
    relayout();
}

void AnswerField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void AnswerField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::LayoutDirectionChange)
        update();
}

// Returning false lets the editor handle the key, returning true keeps it from the editor. With a
// maximum of one line, Shift+Enter submits as well.
bool AnswerField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (!m_enterSubmits)
                    return false; // a new line, as in any text box
                if (m_maxLines > 1 && (key->modifiers() & Qt::ShiftModifier))
                    return false; // a new line
                Q_EMIT submitted();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AnswerField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    FieldFrame::State s;
    s.label = m_label;
    s.focused = m_edit->hasFocus();
    s.enabled = isEnabled();
    s.rightToLeft = isRightToLeft();
    s.floatProgress = 1; // the box holds several lines: the label always sits on its border
    FieldFrame::paint(p, QRect(0, FieldFrame::labelInset, width(), height() - FieldFrame::labelInset), s);
}
