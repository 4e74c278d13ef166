/*
 * Builds small reusable widgets: a label and value row, a clickable list card, avatar and icon
 * makers, a padded page column and snackbar notices. The row and the card keep their accessible
 * texts in step with the visible ones, so later changes should go through their setters and not
 * straight to the inner labels. The card's subtitle keeps its full text apart from the possibly
 * shortened text on screen, which is why subtitle() does not read the label's text(). The maker
 * functions return widgets without a parent, which the caller has to place.
 */
#include "core/widgets/account_kit.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_colors.h"
#include "core/widgets/avatar_circle.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/page_background.h"
#include "core/widgets/plain_tooltip.h"
#include "core/widgets/snackbar.h"
#include "core/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace account_kit {

InfoRow::InfoRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent),
      m_label(new StyledLabel(&TextStyles::bodyMedium, label)),
      m_value(new StyledLabel(&TextStyles::bodyMedium, value))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    m_label->setPaletteColor(&ThemePalette::mutedText);
    // Plain text makes a value that contains markup characters appear literally.
    m_value->setTextFormat(Qt::PlainText);
    QFont f = m_value->font();
    f.setWeight(QFont::Medium);
    m_value->setFont(f);
    // Trailing follows the layout direction, so the value sits at the left edge in right-to-left
    // layouts.
    m_value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_label);
    row->addStretch(1);
    row->addWidget(m_value);
    // Assistive tools get both halves as one phrase, such as "Plan: Free". Each setter rebuilds it
    // from its new text and the other label's current text.
    setAccessibleName(label + QStringLiteral(": ") + value);
}

void InfoRow::setLabel(const QString &label)
{
    m_label->setText(label);
    setAccessibleName(label + QStringLiteral(": ") + m_value->text());
}

void InfoRow::setValue(const QString &value)
{
    m_value->setText(value);
    setAccessibleName(m_label->text() + QStringLiteral(": ") + value);
}

QString InfoRow::value() const { return m_value->text(); }

namespace {

// A wrapping label that shows at most a number of lines, the last cut with an ellipsis: a longer
// text is never squeezed into the box (drawn over its neighbours and cut at top and bottom).
class LinesLabel : public StyledLabel {
public:
    explicit LinesLabel(const QString &text) : StyledLabel(&TextStyles::bodySmall) { setFullText(text); }

    void setFullText(const QString &text)
    {
        m_full = text;
        refit();
    }
    const QString &fullText() const { return m_full; }
    void setMaxLines(int lines)
    {
        m_lines = lines;
        refit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        StyledLabel::resizeEvent(event);
        // A new height does not move the line breaks, and the setText() in refit() can itself
        // change the height, so just a change of width leads to a refit.
        if (event->size().width() != event->oldSize().width())
            refit();
    }

private:
    // Shortens the text when both a line limit and a real width are known, and shows it whole
    // otherwise. It starts from m_full each time, not from the visible text, so words cut at a
    // narrow width come back when the label widens.
    void refit()
    {
        // Before the first layout the label has a default width that says nothing of its room.
        const int room = testAttribute(Qt::WA_Resized) ? contentsRect().width() : 0;
        const QString shown
            = m_lines > 0 && room > 0 ? elidedLines(m_full, font(), room, m_lines).join(QLatin1Char('\n')) : m_full;
        if (shown != text())
            setText(shown);
    }

    QString m_full;
    int m_lines = 0;
};

} // namespace

ListCard::ListCard(QWidget *leading, const QString &title, const QString &subtitle, QWidget *parent)
    : Card(parent), m_title(new StyledLabel(&TextStyles::titleMedium, title)), m_subtitle(new LinesLabel(subtitle))
{
    setClickable(true);
    setOuterMargins(QMargins(0, 0, 0, 0));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // The leading widget is optional. When given, the layout makes it a child of the card, which
    // then owns it.
    if (leading)
        row->addWidget(leading, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setPaletteColor(&ThemePalette::mutedText);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    // The stretch of 1 gives the texts the spare width and keeps the chevron at the trailing edge.
    row->addLayout(texts, 1);
    auto *chevron = new IconLabel(QStringLiteral("chevron_right"), 22);
    // Muted rather than faint: an icon needs 3:1 on the card (the faint grey is 2.6:1 on white).
    chevron->setPaletteColor(&ThemePalette::mutedText);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
}

void ListCard::setTitle(const QString &title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

void ListCard::setSubtitle(const QString &subtitle)
{
    // The cast holds because the constructor creates m_subtitle as a LinesLabel;
    // setSubtitleMaxLines() and subtitle() depend on the same fact.
    static_cast<LinesLabel *>(m_subtitle)->setFullText(subtitle);
    if (!m_subtitle->toolTip().isEmpty())
        setPlainToolTip(m_subtitle, subtitle);
    // A hidden label takes no room in the layout, so a card with an empty subtitle shows its title
    // alone.
    m_subtitle->setVisible(!subtitle.isEmpty());
    setAccessibleDescription(subtitle);
}

void ListCard::setSubtitleMaxLines(int lines)
{
    static_cast<LinesLabel *>(m_subtitle)->setMaxLines(lines);
    // With a limit the full text goes into the tooltip, since the label may cut it. Zero or a
    // negative count lifts the limit and passes an empty tooltip.
    setPlainToolTip(m_subtitle, lines > 0 ? subtitle() : QString());
}

QString ListCard::title() const { return m_title->text(); }
QString ListCard::subtitle() const { return static_cast<LinesLabel *>(m_subtitle)->fullText(); }

AvatarCircle *letterAvatar(const QString &letter, int diameter)
{
    auto *avatar = new AvatarCircle(letter, diameter);
    avatar->setAccessibleName(letter);
    return avatar;
}

IconLabel *primaryIcon(const QString &name, int size)
{
    auto *icon = new IconLabel(name, size);
    icon->setPaletteColor(&ThemePalette::primary);
    return icon;
}

// Returns the outer surface and hands back through `column` the layout to fill. The pointer is
// written without a check, so it must not be null. A maxWidth of zero or less lets the column use
// the whole padded width.
QWidget *paddedColumn(QVBoxLayout **column, int padding, int maxWidth)
{
    auto *surface = new PageBackground;
    auto *centre = new QHBoxLayout(surface);
    centre->setContentsMargins(padding, padding, padding, padding);
    auto *inner = new QWidget;
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (maxWidth > 0) {
        inner->setMaximumWidth(maxWidth);
        centre->addStretch(1);
        // A stretch of 100 against 1 on each side gives the column nearly all the width until it
        // reaches its maximum, after which the sides share the rest. On a surface 1000 wide with
        // padding 20 and maxWidth 600, 960 remain, so the column gets 600 and each side 180.
        centre->addWidget(inner, 100);
        centre->addStretch(1);
    } else {
        centre->addWidget(inner);
    }
    *column = layout;
    return surface;
}

void notifySuccess(QWidget *anyWidget, const QString &text)
{
    // fromRgba() keeps the alpha part of the constant, which the QColor constructor taking a QRgb
    // ignores.
    Snackbar::show(anyWidget, text, QColor::fromRgba(AppColors::success));
}
void notifyFailure(QWidget *anyWidget, const QString &text)
{
    Snackbar::show(anyWidget, text, QColor::fromRgba(AppColors::failure));
}
void notifyComingNextUpdate(QWidget *anyWidget)
{
    // The text is looked up at each call, so it follows the current localization. No colour is
    // passed, which leaves the choice to the snackbar.
    Snackbar::show(anyWidget, AppLocalizations::current().get(u"coming_next_update"));
}

} // namespace account_kit
