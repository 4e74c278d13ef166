/*
 * Lays out, paints and steers a scrolling list of topic tiles, grouped in sections by grade,
 * without a widget per tile. A tile has two addresses: section and index, used for geometry, and a
 * flat number across the sections, used for the current, hovered and pressed tile. relayout()
 * builds the tables of section tops and first numbers that hit testing, painting and keyboard
 * moves read, so it has to run after the sections or the width change. Content coordinates differ
 * from viewport ones by the scroll bar's value. Clicks and keys both end in activated with a node
 * id.
 */
#include "features/catalogue/widgets/catalogue_grid.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/kit_paint.h"
#include "core/widgets/responsive_grid.h"
#include "core/widgets/status_colors.h"
#include "core/widgets/topic_tile.h"
#include "features/catalogue/widgets/catalogue_accessible.h"
#include "features/catalogue/widgets/catalogue_metrics.h"
#include "features/lesson/export/lesson_warmup.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

topic_tile::Flags flagsFor(const Topic &t) { return {t.completionPercentage > 0, false}; }

} // namespace

CatalogueGrid::CatalogueGrid(QWidget *parent) : QAbstractScrollArea(parent)
{
    CatalogueAccessible::installFactory();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    verticalScrollBar()->setSingleStep(48);
    KitPaint::followTheme(viewport());
    // Every tile opens a lesson: the pointer resting on one, or the keyboard arriving here, gets the
    // lesson view ready.
    lesson_warmup::watchIntent(this, [this](const QPoint &pos) { return tileAt(pos); });
}

QString CatalogueGrid::headingText(qint64 grade)
{
    return AppLocalizations::current().get(u"grade_text") + QLatin1Char(' ') + QString::number(grade);
}

// The indexes in sections point into topics, so the two are replaced together. When topicsChanged
// is false, as after a mere filter change, the title lines already worked out are kept.
void CatalogueGrid::setContent(QList<Topic> topics, QList<Section> sections, bool topicsChanged)
{
    // Read before the lists are replaced, because the flat number loses its meaning then: a topic
    // at tile 12 may be tile 2 after filtering.
    const qint64 currentNode = m_current >= 0 && tileTopic(m_current) ? tileTopic(m_current)->nodeId : -1;
    m_topics = std::move(topics);
    m_sections = std::move(sections);
    if (topicsChanged)
        m_lines.clear();
    // Old numbers would name other tiles; with m_pressed at -1, a button held during the change
    // opens nothing on release.
    m_hovered = m_pressed = -1;
    relayout();
    // The current tile stays on its topic when that topic is still listed.
    m_current = -1;
    if (currentNode >= 0)
        for (int n = 0; n < m_total; ++n)
            if (tileTopic(n)->nodeId == currentNode) {
                m_current = n;
                break;
            }
    CatalogueAccessible::contentChanged(this);
    viewport()->update();
}

int CatalogueGrid::innerWidth() const { return qMax(0, viewport()->width() - 2 * kMargin); }

int CatalogueGrid::columns() const { return m_columns; }

// Rounds up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows.
int CatalogueGrid::rowsOf(int section) const
{
    return int((m_sections[section].indexes.size() + m_columns - 1) / m_columns);
}

// The column count comes first, since rowsOf() divides by it. Sections of 5 and 3 tiles give the
// first numbers 0 and 5 and a total of 8. m_sectionTops gets one entry more than there are
// sections, which contentHeight() reads. Setting the range also pulls the scroll position back
// when the content got shorter.
void CatalogueGrid::relayout()
{
    m_columns = tile_grid::columns(innerWidth(), kMinTileWidth, kMaxColumns);
    m_sectionTops.clear();
    m_sectionFirst.clear();
    int y = 8;
    int first = 0;
    for (int s = 0; s < m_sections.size(); ++s) {
        m_sectionTops.append(y);
        m_sectionFirst.append(first);
        const int rows = rowsOf(s);
        y += kHeadingHeight + rows * topic_tile::kHeight + qMax(0, rows - 1) * kSpacing + kSectionGap;
        first += int(m_sections[s].indexes.size());
    }
    m_total = first;
    m_sectionTops.append(y); // the end
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, contentHeight() - viewport()->height()));
}

int CatalogueGrid::contentHeight() const { return m_sectionTops.isEmpty() ? 0 : m_sectionTops.back() + 8; }

CatalogueGrid::Place CatalogueGrid::placeOf(int n) const
{
    if (n < 0 || n >= m_total)
        return {};
    // Finds the last section whose first number is not above n. With first numbers 0 and 5, tile 4
    // is section 0, index 4, and tile 5 is section 1, index 0. An empty section shares its number
    // with the next one and is passed over.
    const auto it = std::upper_bound(m_sectionFirst.begin(), m_sectionFirst.end(), n);
    const int s = int(it - m_sectionFirst.begin()) - 1;
    return {s, n - m_sectionFirst[s]};
}

int CatalogueGrid::flatIndex(int section, int index) const { return m_sectionFirst[section] + index; }

const Topic *CatalogueGrid::tileTopic(int n) const
{
    const Place p = placeOf(n);
    if (p.section < 0)
        return nullptr;
    return &m_topics[m_sections[p.section].indexes[p.index]];
}

int CatalogueGrid::tileWidthAt(int column) const
{
    const double w = m_columns == 1 ? innerWidth() : tile_grid::tileWidth(innerWidth(), m_columns);
    const int x0 = int(std::lround(column * (w + kSpacing)));
    const int x1 = int(std::lround(column * (w + kSpacing) + w));
    return x1 - x0;
}

QRect CatalogueGrid::contentTileRect(int section, int index) const
{
    const double w = m_columns == 1 ? innerWidth() : tile_grid::tileWidth(innerWidth(), m_columns);
    const int row = index / m_columns, col = index % m_columns;
    // Both edges are rounded from the exact width, so errors do not add up across a row; widths
    // may differ by a pixel instead. With a width of 100.5 and a spacing of 10, say, column 0
    // spans 0 to 101 and column 1 spans 111 to 211, before the margin is added.
    const int x0 = kMargin + int(std::lround(col * (w + kSpacing)));
    const int x1 = kMargin + int(std::lround(col * (w + kSpacing) + w));
    const int y = m_sectionTops[section] + kHeadingHeight + row * (topic_tile::kHeight + kSpacing);
    const QRect ltr(x0, y, x1 - x0, topic_tile::kHeight);
    // Mirrors the tile in right-to-left layouts: in a viewport 400 wide, a tile 100 wide at x 16
    // moves to 284.
    return QStyle::visualRect(layoutDirection(), QRect(0, 0, viewport()->width(), contentHeight()), ltr);
}

QRect CatalogueGrid::tileRect(int n) const
{
    const Place p = placeOf(n);
    if (p.section < 0)
        return {};
    return contentTileRect(p.section, p.index).translated(0, -verticalScrollBar()->value());
}

int CatalogueGrid::tileAt(const QPoint &pos) const
{
    if (m_sections.isEmpty())
        return -1;
    const int y = pos.y() + verticalScrollBar()->value();
    // The last entry of m_sectionTops is left out, as it is an end and not a section. A point
    // below everything falls to the last section and fails the checks further down.
    const auto it = std::upper_bound(m_sectionTops.begin(), m_sectionTops.end() - 1, y);
    const int s = int(it - m_sectionTops.begin()) - 1;
    if (s < 0)
        return -1;
    const int within = y - m_sectionTops[s] - kHeadingHeight;
    if (within < 0)
        return -1;
    const int row = within / (topic_tile::kHeight + kSpacing);
    if (within - row * (topic_tile::kHeight + kSpacing) >= topic_tile::kHeight)
        return -1;
    for (int col = 0; col < m_columns; ++col) {
        const int index = row * m_columns + col;
        if (index >= m_sections[s].indexes.size())
            break;
        if (contentTileRect(s, index).contains(pos.x(), y))
            return flatIndex(s, index);
    }
    return -1;
}

// The cache holds lines for one width only, so a new width empties it. The reference is for
// immediate use, as a later call may change the cache.
const QStringList &CatalogueGrid::linesFor(const Topic &topic, int width) const
{
    if (width != m_linesWidth) {
        m_lines.clear();
        m_linesWidth = width;
    }
    auto it = m_lines.find(topic.nodeId);
    if (it == m_lines.end())
        it = m_lines.insert(topic.nodeId, topic_tile::titleLines(topic.title, width - 2 * topic_tile::kPadding));
    return *it;
}

void CatalogueGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const ThemeTokens &theme = AppTheme::current();
    p.fillRect(event->rect(), theme.palette.background);
    if (m_sections.isEmpty())
        return;
    const int scroll = verticalScrollBar()->value();
    const int top = event->rect().top() + scroll;
    const int bottom = event->rect().bottom() + scroll;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Column 0 stands for the others, which may differ from it by a pixel. Passing each column's
    // own width could empty the line cache again and again within one paint.
    const int lineWidth = tileWidthAt(0);

    const QFont headingFont
        = TextStyle{QColor(), catalogue_metrics::grid::kHeadingFontSize, catalogue_metrics::grid::kHeadingWeight}
              .font();
    const QColor headingColor = theme.colors.brandForeground;
    auto first = std::upper_bound(m_sectionTops.begin(), m_sectionTops.end() - 1, top);
    for (int s = qMax(0, int(first - m_sectionTops.begin()) - 1); s < m_sections.size(); ++s) {
        const int sectionTop = m_sectionTops[s];
        if (sectionTop > bottom)
            break;
        const QRect heading(kMargin, sectionTop - scroll, innerWidth(), kHeadingHeight);
        if (heading.bottom() >= event->rect().top()) {
            p.setFont(headingFont);
            p.setPen(headingColor);
            // AlignAbsolute keeps Qt from swapping left and right a second time, since rtl has
            // already chosen the side.
            p.drawText(heading.adjusted(0, 0, 0, -catalogue_metrics::grid::headingBottomGap()),
                       Qt::AlignBottom | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                       headingText(m_sections[s].grade));
        }
        const int rowsTop = sectionTop + kHeadingHeight;
        const int step = topic_tile::kHeight + kSpacing;
        // Skips rows above the repainted area: an area starting 2.5 steps below rowsTop begins
        // with row 2. The division can go negative while the area starts in or above the heading,
        // hence the lower bound.
        const int firstRow = qMax(0, (top - rowsTop) / step);
        const int rows = rowsOf(s);
        for (int row = firstRow; row < rows; ++row) {
            if (rowsTop + row * step > bottom)
                break;
            for (int col = 0; col < m_columns; ++col) {
                const int index = row * m_columns + col;
                if (index >= m_sections[s].indexes.size())
                    break;
                const int n = flatIndex(s, index);
                const Topic &topic = m_topics[m_sections[s].indexes[index]];
                const QRect r = contentTileRect(s, index).translated(0, -scroll);
                const topic_tile::Interaction interaction{n == m_hovered, n == m_pressed,
                                                          n == m_current && m_keyboardFocus && hasFocus()};
                topic_tile::paint(p, QRectF(r), topic, flagsFor(topic), interaction, rtl, &linesFor(topic, lineWidth));
            }
        }
    }
}

void CatalogueGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Keep the first visible tile in view across a change of columns.
    const int anchor = tileAt(QPoint(kMargin + 1, kHeadingHeight + 1));
    // The anchor has to be taken before this, while the tables still describe the old columns. If
    // it is -1, as when the point meets a heading, only the new range can move the scroll
    // position.
    relayout();
    if (anchor >= 0 && m_columns > 0)
        ensureVisible(anchor);
}

void CatalogueGrid::scrollContentsBy(int, int) { viewport()->update(); }

// Scrolls just far enough to show the tile with some space around it. With a viewport 500 high, a
// spacing of 16 and a tile whose bottom is at 700, say, the new value is 216.
void CatalogueGrid::ensureVisible(int n)
{
    const Place p = placeOf(n);
    if (p.section < 0)
        return;
    const QRect r = contentTileRect(p.section, p.index);
    QScrollBar *bar = verticalScrollBar();
    // The first row of a section brings its heading along.
    const int top = p.index < m_columns ? m_sectionTops[p.section] : r.top() - kSpacing;
    if (top < bar->value())
        bar->setValue(top);
    else if (r.bottom() + kSpacing > bar->value() + viewport()->height())
        bar->setValue(r.bottom() + kSpacing - viewport()->height());
}

void CatalogueGrid::setCurrentTile(int n)
{
    if (n < -1 || n >= m_total)
        return;
    m_current = n;
    if (n >= 0) {
        ensureVisible(n);
        CatalogueAccessible::currentChanged(this, n);
    }
    viewport()->update();
}

// Needs at least one tile, as the upper bound would be -1 otherwise; keyPressEvent() returns early
// for an empty grid. A page down past the end stops at the last tile.
void CatalogueGrid::moveCurrent(int n)
{
    m_keyboardFocus = true;
    setCurrentTile(qBound(0, n, m_total - 1));
}

void CatalogueGrid::keyPressEvent(QKeyEvent *event)
{
    if (m_total == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int current = m_current < 0 ? 0 : m_current;
    const Place p = placeOf(current);
    const int col = p.index % m_columns;
    switch (event->key()) {
    case Qt::Key_Right:
        moveCurrent(m_current < 0 ? 0 : current + (rtl ? -1 : 1));
        return;
    case Qt::Key_Left:
        moveCurrent(m_current < 0 ? 0 : current + (rtl ? 1 : -1));
        return;
    case Qt::Key_Down: {
        if (m_current < 0)
            return moveCurrent(0);
        // With 5 tiles in 3 columns, index 1 goes to 4. Index 2 finds nothing at 5 but has a
        // shorter row below, so it goes to 4 as well. From index 4 the move goes to column 1 of
        // the next section.
        const int below = p.index + m_columns;
        if (below < m_sections[p.section].indexes.size())
            return moveCurrent(flatIndex(p.section, below));
        if (p.index / m_columns + 1 < rowsOf(p.section)) // a shorter last row: its last tile
            return moveCurrent(flatIndex(p.section, int(m_sections[p.section].indexes.size()) - 1));
        if (p.section + 1 < m_sections.size())
            return moveCurrent(flatIndex(p.section + 1, qMin(col, int(m_sections[p.section + 1].indexes.size()) - 1)));
        return;
    }
    case Qt::Key_Up: {
        if (m_current < 0)
            return moveCurrent(0);
        if (p.index >= m_columns)
            return moveCurrent(flatIndex(p.section, p.index - m_columns));
        if (p.section > 0) {
            const int prev = p.section - 1;
            const int count = int(m_sections[prev].indexes.size());
            // With 5 tiles in 3 columns the last row starts at 4 / 3 * 3 = 3; coming from column
            // 2, 3 + 2 = 5 is capped to 4.
            const int lastRowStart = (count - 1) / m_columns * m_columns;
            return moveCurrent(flatIndex(prev, qMin(lastRowStart + col, count - 1)));
        }
        return;
    }
    case Qt::Key_Home:
        return moveCurrent(0);
    case Qt::Key_End:
        return moveCurrent(m_total - 1);
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const int rowsPerPage = qMax(1, viewport()->height() / (topic_tile::kHeight + kSpacing));
        const int delta = rowsPerPage * m_columns * (event->key() == Qt::Key_PageDown ? 1 : -1);
        return moveCurrent(current + delta);
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current >= 0)
            Q_EMIT activated(tileTopic(m_current)->nodeId);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void CatalogueGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = tileAt(event->position().toPoint());
        if (m_pressed >= 0) {
            m_keyboardFocus = false;
            // Set directly and not through setCurrentTile(), which could scroll and put another
            // tile under the pointer before the release.
            m_current = m_pressed;
        }
        viewport()->update();
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CatalogueGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    // Cleared before activated goes out, so no pressed look is left over while receivers react. A
    // click counts just when press and release hit the same tile.
    m_pressed = -1;
    viewport()->update();
    if (event->button() == Qt::LeftButton && pressed >= 0 && tileAt(event->position().toPoint()) == pressed) {
        Q_EMIT activated(tileTopic(pressed)->nodeId);
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CatalogueGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = tileAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        viewport()->setCursor(hovered >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

bool CatalogueGrid::viewportEvent(QEvent *event)
{
    // No move event follows once the pointer has left, so the highlight has to be dropped here.
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) {
        m_hovered = -1;
        viewport()->update();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CatalogueGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_keyboardFocus = KitPaint::isKeyboardFocus(event);
    if (m_keyboardFocus && m_current < 0 && m_total > 0) {
        // The first tile in view, else the first of all.
        const int inView = tileAt(QPoint(kMargin + 1, kHeadingHeight + 1));
        // At scroll 0 the first section starts at 8, so the probe point is 7 pixels above its
        // tiles and misses; tile 0 is taken then.
        m_current = inView >= 0 ? inView : 0;
    }
    if (m_current >= 0)
        CatalogueAccessible::currentChanged(this, m_current);
    viewport()->update();
}

void CatalogueGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CatalogueGrid::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new direction needs no relayout, as contentTileRect() mirrors at each call.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        viewport()->update();
}
