/*
 * Draws one answer of a practice question as a rounded box with a round marker, the answer's text
 * and, once answered, a result icon. The owner passes in the whole state through setState(); a
 * click changes nothing here by itself. The text is a child widget placed by textRect(), while
 * paintEvent() draws the rest around it from the stored flags and the theme. textRect() and
 * heightForWidth() use the same sums and must be changed together, or the text no longer fits the
 * height asked for.
 */
#include "features/topics/widgets/practice_answer_option.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/theme/theme_notifier.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/math_text.h"
#include "features/topics/widgets/practice_style.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kPadH = 16;
constexpr int kPadV = 14;
constexpr int kMarker = 24;
constexpr int kGap = 12;
constexpr int kTrailing = 24;
constexpr int kRadius = 12;
constexpr int kBorder = 2;
// The box is inset by this much on each side, so sizes and positions below have to include it.
constexpr int kMargin = KitPaint::focusMargin;
} // namespace

PracticeAnswerOption::PracticeAnswerOption(QWidget *parent)
    : QAbstractButton(parent), m_text(new MathText(this)), m_interaction(new InteractionTracker(this))
{
    // The button keeps no checked state of its own; what is selected comes only from setState().
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The option as a whole takes clicks and focus; its text is only shown.
    m_text->setTextInteractionFlags(Qt::NoTextInteraction);
    // Mouse events pass through the text to the option, so a click on the words counts as a click
    // on the button.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text->setFocusPolicy(Qt::NoFocus);
    restyleText();
    KitPaint::followTheme(this);
    connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] { restyleText(); });
}

void PracticeAnswerOption::setState(const QString &text, bool selected, bool markCorrect, bool markWrong, bool answered)
{
    // Compared before setText(), which would make the two equal.
    const bool textChanged = text != m_text->sourceText();
    m_text->setText(text);
    m_selected = selected;
    m_markCorrect = markCorrect;
    m_markWrong = markWrong;
    m_answered = answered;
    setCursor(answered ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setAccessibleName(m_text->text());
    QString state;
    // A result outranks the selection: an answered option that is both selected and marked wrong
    // is described as "wrong", while one selected without a mark stays "selected".
    if (answered && markCorrect)
        state = QStringLiteral("correct");
    else if (answered && markWrong)
        state = QStringLiteral("wrong");
    else if (selected)
        state = QStringLiteral("selected");
    setAccessibleDescription(state);
    if (textChanged) {
        updateGeometry();
        // The new text may need the same size as the old one, and then no resize event would come
        // to place it.
        m_text->setGeometry(textRect(width()));
    }
    update();
}

QString PracticeAnswerOption::sourceText() const { return m_text->sourceText(); }

QRect PracticeAnswerOption::textRect(int width) const
{
    const int left = kMargin + kPadH + kMarker + kGap;
    // Room for the trailing icon is kept even when there is none, so the text does not wrap anew
    // when the result appears.
    const int right = kMargin + kPadH + kTrailing + kGap;
    // At least 10 pixels are kept, so a very narrow option never gives a zero or negative text
    // width.
    const int w = std::max(10, width - left - right);
    const int h = m_text->heightForWidth(w);
    // The taller of text and marker sets the height. Leaving out kMargin, a text 20 high gives 24
    // + 28 = 52 and starts at 16; a text 50 high gives 78 and starts at 14.
    const int total = std::max(h, kMarker) + 2 * kPadV + 2 * kMargin;
    QRect r(left, (total - h) / 2, w, h);
    // Mirrors the rectangle for right-to-left layouts. As kMarker and kTrailing are equal, the two
    // side margins are too, and the text stays in place unless the minimum width applies.
    return QStyle::visualRect(layoutDirection(), QRect(0, 0, width, total), r);
}

int PracticeAnswerOption::heightForWidth(int width) const
{
    const int left = kMargin + kPadH + kMarker + kGap;
    const int right = kMargin + kPadH + kTrailing + kGap;
    const int textH = m_text->heightForWidth(std::max(10, width - left - right));
    return std::max(textH, kMarker) + 2 * kPadV + 2 * kMargin;
}

QSize PracticeAnswerOption::sizeHint() const
{
    // A nominal width, needed because the height depends on how the text wraps.
    const int w = 480;
    return {w, heightForWidth(w)};
}

QSize PracticeAnswerOption::minimumSizeHint() const { return {160, kMarker + 2 * kPadV + 2 * kMargin}; }

void PracticeAnswerOption::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_text->setGeometry(textRect(width()));
}

void PracticeAnswerOption::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        m_text->setGeometry(textRect(width()));
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        restyleText();
}

void PracticeAnswerOption::restyleText()
{
    const ThemeTokens &t = AppTheme::current();
    m_text->setTextStyle(t.text.bodyLarge.font(), t.palette.onSurface);
}

void PracticeAnswerOption::keyPressEvent(QKeyEvent *event)
{
    // Space chooses; Enter goes on to the screen, which submits.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event goes on to the parent widget; the base class is left out so that it
        // cannot take the key as a click.
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PracticeAnswerOption::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QColor green = QColor::fromRgba(PracticeColors::correct);
    const QColor red = QColor::fromRgba(PracticeColors::wrong);
    const QColor plainBorder = t.dark ? t.palette.border : QColor::fromRgba(PracticeColors::lightBorder);

    QColor fill = t.palette.surface;
    QColor border = plainBorder;
    QString trailing;
    QColor trailingColor;
    // Once answered, only the marks colour the box, and correct wins if both are set. An option
    // selected without a mark gets the plain box but keeps its filled marker.
    if (m_answered) {
        if (m_markCorrect) {
            fill = AppColors::withAlpha(green, 0.10);
            border = green;
            trailing = QStringLiteral("check_circle");
            trailingColor = green;
        } else if (m_markWrong) {
            fill = AppColors::withAlpha(red, 0.10);
            border = red;
            trailing = QStringLiteral("cancel");
            trailingColor = red;
        }
    } else if (m_selected) {
        fill = AppColors::withAlpha(t.palette.primary, 0.12);
        border = t.palette.primary;
    }
    // Tints are drawn over the surface so that they read the same on any page background.
    p.setPen(Qt::NoPen);
    p.setBrush(t.palette.surface);
    p.drawRoundedRect(box, kRadius, kRadius);
    if (fill != t.palette.surface) {
        p.setBrush(fill);
        p.drawRoundedRect(box, kRadius, kRadius);
    }
    // The hover tint is for options that can still be picked, so it is left out once one is
    // selected or the question is answered.
    if (!m_answered && m_interaction->hovered() && !m_selected) {
        p.setBrush(AppColors::withAlpha(t.palette.onSurface, 0.04));
        p.drawRoundedRect(box, kRadius, kRadius);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(border, kBorder));
    // The pen is centred on its path; moving the path in by half the border, 1 pixel, keeps the
    // stroke inside the box.
    p.drawRoundedRect(box.adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0), kRadius, kRadius);
    if (hasFocus() && m_interaction->keyboardFocus())
        KitPaint::focusRing(p, box, kRadius);

    // Marker at the reading start, trailing icon at the end.
    const QRect full = rect();
    QRect marker(kMargin + kPadH, (height() - kMarker) / 2, kMarker, kMarker);
    marker = QStyle::visualRect(layoutDirection(), full, marker);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.palette.primary);
        p.drawEllipse(marker);
        MaterialIcon::paint(p, marker, QStringLiteral("check"), MaterialIcon::Style::Filled, 16, Qt::white, false);
    } else {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(plainBorder, 2));
        // The same inset for the ring: a path 22 wide with a 2 pixel pen fills the 24 pixel marker
        // exactly.
        p.drawEllipse(QRectF(marker).adjusted(1, 1, -1, -1));
    }
    if (!trailing.isEmpty()) {
        // Given in left-to-right coordinates and then mirrored within the full widget, as the
        // marker is.
        QRect icon(width() - kMargin - kPadH - kTrailing, (height() - kTrailing) / 2, kTrailing, kTrailing);
        icon = QStyle::visualRect(layoutDirection(), full, icon);
        MaterialIcon::paint(p, icon, trailing, MaterialIcon::Style::Filled, kTrailing, trailingColor, false);
    }
}
