/*
 * Turns a model's display text into wrapped lines inside a rounded block. layoutRow() does the
 * shaping and records the block's size, blockRect() places that block in the row, and paintRow()
 * draws the stored lines into it. estimateHeight() stays apart from this path and works from font
 * averages alone. The row constants are shared by all of them, so a change to the margins or
 * padding moves layout, estimate and painting together.
 */
#include "core/widgets/list/text_row_delegate.h"

#include "core/theme/app_colors.h"
#include "core/widgets/kit_paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace {

// Row metrics of the plain text row.
constexpr int rowGap = 4; // above and below each block
constexpr int sideMargin = 12; // between the view's edge and a block
constexpr int blockPadH = 12;
constexpr int blockPadV = 8;
constexpr int blockRadius = 12;
constexpr qreal maxBlockShare = 0.8; // a block takes at most this share of the row

// The layout as the base class caches it; blockRect() and paintRow() cast back to this type, so
// layoutRow() must return nothing else.
struct TextLayoutResult : RowLayout {
    QTextLayout text;
    int textWidth = 0; // the width lines were broken at
    int blockWidth = 0;
    bool trailing = false;
};

int maxTextWidth(int rowWidth)
{
    // A row of 500 px gives (500 - 24) * 0.8 = 380 after truncation, less 24 of padding: 356 px
    // for text. The floor of 16 keeps the width positive in very narrow rows.
    return std::max(16, int((rowWidth - 2 * sideMargin) * maxBlockShare) - 2 * blockPadH);
}

} // namespace

TextRowDelegate::TextRowDelegate(QObject *parent) : PaintedRowDelegate(parent) {}

void TextRowDelegate::setTextTransform(std::function<QString(const QString &)> transform)
{
    m_transform = std::move(transform);
    // Cached layouts hold text rewritten by the previous transform, so they cannot be kept.
    invalidateAll();
}

void TextRowDelegate::setTextStyle(const TextStyle &style)
{
    m_style = style;
    m_styleSet = true;
    // Zero forces estimateHeight() to read the font again. Its own check compares only the pixel
    // size and would miss a new family or weight of the same size.
    m_charWidth = 0;
    invalidateAll();
}

std::unique_ptr<RowLayout> TextRowDelegate::layoutRow(const QStyleOptionViewItem &option,
                                                      const QModelIndex &index) const
{
    auto result = std::make_unique<TextLayoutResult>();
    QString text = index.data(Qt::DisplayRole).toString();
    if (m_transform)
        text = m_transform(text);
    // Line separators as QTextLayout expects them.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    result->trailing = index.data(TrailingRole).toBool();

    const TextStyle &style = m_styleSet ? m_style : AppTheme::current().text.bodyMedium;
    QTextOption textOption(Qt::AlignLeft); // mirrored to the right by the direction below
    textOption.setTextDirection(option.direction);
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    result->text.setText(text);
    result->text.setFont(style.font());
    result->text.setTextOption(textOption);
    // Keeps the shaped glyphs after endLayout(), so that paintRow() can draw the lines without
    // shaping them again.
    result->text.setCacheEnabled(true);

    const int width = maxTextWidth(option.rect.width());
    result->textWidth = width;
    qreal y = 0;
    qreal natural = 0;
    result->text.beginLayout();
    // createLine() returns an invalid line once the text is used up. The width must be set before
    // the height and natural width are read, since it decides what fits on the line.
    for (QTextLine line = result->text.createLine(); line.isValid(); line = result->text.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        natural = std::max(natural, line.naturalTextWidth());
    }
    result->text.endLayout();
    // The block shrinks to its widest line: a natural width of 200.3 gives 201 + 24 = 225 px.
    // Lines totalling 40 px give a row height of 40 + 16 + 8 = 64.
    result->blockWidth = int(std::ceil(natural)) + 2 * blockPadH;
    result->height = int(std::ceil(y)) + 2 * blockPadV + 2 * rowGap;
    return result;
}

int TextRowDelegate::estimateHeight(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TextStyle &style = m_styleSet ? m_style : AppTheme::current().text.bodyMedium;
    // Font metrics are read once and kept until the style's pixel size changes or setTextStyle()
    // clears them, as this runs for many rows.
    if (m_charWidth <= 0 || m_estimateSize != style.pixelSize) {
        const QFontMetricsF metrics(style.font());
        m_charWidth = metrics.averageCharWidth();
        m_lineSpacing = metrics.lineSpacing();
        m_estimateSize = style.pixelSize;
    }
    const int chars = int(index.data(Qt::DisplayRole).toString().size());
    // With 7 px characters and 356 px of text width, about 50.9 fit on a line, so 200 characters
    // make 4 lines; at 20 px each the row is 80 + 16 + 8 = 104. The transform and explicit line
    // breaks are not counted. Empty text counts as one line.
    const qreal perLine = std::max<qreal>(1, maxTextWidth(option.rect.width()) / m_charWidth);
    const int lines = std::max(1, int(std::ceil(chars / perLine)));
    return int(std::ceil(lines * m_lineSpacing)) + 2 * blockPadV + 2 * rowGap;
}

QRect TextRowDelegate::blockRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto layout = rowLayout(option, index);
    const auto &l = static_cast<const TextLayoutResult &>(*layout);
    const QRect row = option.rect;
    // In a 500 px row, a trailing block 225 px wide starts at 500 - 12 - 225 = 263. This is the
    // left-to-right position; visualRect() below mirrors it, so a leading block lands at 263
    // instead when the direction is right to left.
    const int x = l.trailing ? row.width() - sideMargin - l.blockWidth : sideMargin;
    const QRect logical(row.left() + x, row.top() + rowGap, l.blockWidth, l.height - 2 * rowGap);
    return QStyle::visualRect(option.direction, row, logical);
}

void TextRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                               const RowLayout &layout) const
{
    const auto &l = static_cast<const TextLayoutResult &>(layout);
    const ThemeTokens &theme = AppTheme::current();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, AppColors::withAlpha(theme.palette.primary, 0.12));

    const QRect block = blockRect(option, index);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(l.trailing ? theme.palette.primary : theme.palette.fieldFill);
    painter->drawRoundedRect(block, blockRadius, blockRadius);

    // Each line goes to the block's reading edge by where its text actually is: the layout's own
    // alignment counts trailing blanks and bidi runs that would leave right-to-left lines short.
    const bool rtl = option.direction == Qt::RightToLeft;
    const qreal left = block.left() + blockPadH;
    // QRect::right() is the last pixel inside the block, so 1 is added to get the true edge.
    const qreal right = block.right() + 1 - blockPadH;
    const qreal top = block.top() + blockPadV;
    painter->setPen(l.trailing ? theme.palette.onPrimary : theme.palette.onSurface);
    for (int i = 0; i < l.text.lineCount(); ++i) {
        const QTextLine line = l.text.lineAt(i);
        const QRectF ink = line.naturalTextRect();
        // The line adds its own y from layoutRow() to the point given, so the same top serves
        // every line.
        line.draw(painter, QPointF(rtl ? right - ink.right() : left - ink.left(), top));
    }

    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active))
        KitPaint::focusRing(*painter, block, blockRadius);
}
