/*
 * Builds the card of one plan item and paints its topic chips. PlanItemCard reads the item once,
 * in its constructor, and decides there which parts exist; afterwards it only turns clicks into
 * topicRequested and testRequested. The chips sit in a FlowRow, which wraps them by their size
 * hints, and each NodeChip draws itself. Size hint, placement and painting share the figures of
 * planner_metrics, so a change to one has to suit the others.
 */
#include "features/planner/widgets/plan_item_card.h"
#include "core/localization/bidi.h"
#include "core/theme/app_theme.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_colors.h"
#include "core/theme/material_icon.h"
#include "core/widgets/filled_button.h"
#include "core/widgets/icon_label.h"
#include "core/widgets/pill_chip.h"
#include "core/widgets/styled_label.h"
#include "features/lesson/export/lesson_warmup.h"
#include "features/planner/widgets/planner_metrics.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace plan_data;
using namespace planner_metrics;

namespace {

// A muted line for the teacher and the note. Plain text makes any markup in them appear literally.
StyledLabel *small(const QString &text)
{
    auto *l = new StyledLabel(&TextStyles::bodySmall, text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setPaletteColor(&ThemePalette::mutedText);
    return l;
}

// Chips wrap onto further lines, a chip gap apart; follows the reading direction.
class FlowRow : public QWidget {
public:
    // The row becomes the parent and owner; m_items only keeps the order. Positions are set at the
    // next resize, so chips are added before the row is laid out.
    void add(QWidget *w)
    {
        w->setParent(this);
        m_items.append(w);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    // The height is what wrapping at the nominal width of 300 gives; the real one follows from
    // heightForWidth.
    QSize sizeHint() const override { return {300, place(300, false)}; }
    // Zero width lets the card become narrower than its longest chip, which place then cuts to
    // fit.
    QSize minimumSizeHint() const override { return {0, kChipHeight}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    // Measures and, with apply, also positions, so the height promised to the layout matches the
    // rows drawn. With a gap of 6 and a width of 300, chips of 120, 150 and 100 start at x 0, 126
    // and, since 282 + 100 exceeds 300, at 0 on a second row at y 36; the result is 66. Right to
    // left, the first chip starts at 300 - 120 = 180.
    int place(int width, bool apply) const
    {
        int x = 0, y = 0;
        const int gap = chipGap();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (QWidget *w : m_items) {
            const QSize s = w->sizeHint().boundedTo(QSize(width, kChipHeight));
            // Testing x > 0 keeps a chip as wide as the row from leaving an empty row above it.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += kChipHeight + gap;
            }
            if (apply)
                w->setGeometry(rtl ? width - x - s.width() : x, y, s.width(), kChipHeight);
            x += s.width() + gap;
        }
        return m_items.isEmpty() ? 0 : y + kChipHeight;
    }
    QList<QWidget *> m_items;
};
} // namespace

NodeChip::NodeChip(const QString &title, bool learned, QWidget *parent) : QAbstractButton(parent), m_learned(learned)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// Adds up the same parts that paintEvent subtracts, so at this size the title has its own width
// plus chipTextSlack and is not elided.
QSize NodeChip::sizeHint() const
{
    const QFontMetrics fm(AppTheme::current().text.labelMedium.font());
    return {chipStart() + kChipIcon + chipGap() + fm.horizontalAdvance(text()) + chipTextSlack() + chipEnd(),
            kChipHeight};
}

void NodeChip::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void NodeChip::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void NodeChip::paintEvent(QPaintEvent *)
{
    const ThemeTokens &t = AppTheme::current();
    const int start = chipStart();
    const int gap = chipGap();
    const int end = chipEnd();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so background, border, icon and title all fade together.
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    // Half a pixel inward, the one-pixel border covers whole pixels and is not clipped at the
    // edge: a width of 100 runs from 0.5 to 99.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, chipRadius(), chipRadius());
    p.fillPath(path,
               m_hover && isEnabled() ? AppColors::withAlpha(t.palette.primary, kChipHoverAlpha) : t.chip.background);
    // The border colour is the only sign of focus, as a QAbstractButton draws nothing itself.
    p.setPen(hasFocus() ? t.focusRing : t.palette.border);
    p.drawPath(path);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconRect(rtl ? width() - start - kChipIcon : start, (height() - kChipIcon) / 2.0, kChipIcon,
                          kChipIcon);
    MaterialIcon::paint(p, iconRect, m_learned ? QStringLiteral("check_circle") : QStringLiteral("menu_book"),
                        MaterialIcon::Style::Filled, kChipIcon, m_learned ? t.colors.correct : t.palette.primary, rtl);
    p.setFont(t.text.labelMedium.font());
    p.setPen(t.palette.onSurface);
    // Room left for the title; it falls short when FlowRow has made the chip narrower than its
    // hint, and the title is then elided.
    const int textWidth = width() - start - kChipIcon - gap - end;
    const QRect textRect
        = rtl ? QRect(end, 0, textWidth, height()) : QRect(start + kChipIcon + gap, 0, textWidth, height());
    p.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
               bidi::ownDirection(p.fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width())));
}

// m_info is copied because the click handlers read it later; the item itself is used only during
// construction.
PlanItemCard::PlanItemCard(const PlanItem &item, QWidget *parent) : Card(parent), m_info(item.card)
{
    const AppLocalizations &texts = AppLocalizations::current();
    setOuterMargins(QMargins(0, 0, 0, 0));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(AppTheme::current().spacing.sm);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(AppTheme::current().spacing.sm);
    auto *icon = new IconLabel(m_info.isTest ? QStringLiteral("quiz") : QStringLiteral("menu_book"), 22);
    icon->setPaletteColor(&ThemePalette::primary);
    heading->addWidget(icon, 0, Qt::AlignTop);
    // The item's own title wins. Without one, an item that is both test and learning gets the
    // test's name, as isTest is asked first.
    m_title = !m_info.title.isEmpty() ? m_info.title
        : m_info.isTest               ? texts.get(u"assigned_test")
                                      : texts.get(u"assigned_topics");
    auto *title = new StyledLabel(&TextStyles::titleSmall, m_title);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    heading->addWidget(title, 1);
    // A finished test shows its score and an unfinished one the start button below, so m_score and
    // m_start are never both set; an item without a test has neither.
    if (m_info.isTest && m_info.testDone) {
        m_score = new PillChip;
        m_score->setText(QString::number(m_info.score) + u'%');
        m_score->setColors(AppTheme::current().colors.onBrand,
                           m_info.scoreTone == ScoreTone::good ? AppTheme::current().colors.correct
                                                               : AppTheme::current().colors.caution);
        heading->addWidget(m_score, 0, Qt::AlignTop);
    }
    column->addLayout(heading);
    if (!m_info.teacher.isEmpty())
        column->addWidget(small(texts.get(u"assigned_by") + u' ' + m_info.teacher));
    if (!m_info.note.isEmpty())
        column->addWidget(small(m_info.note));

    const std::vector<NodeChipInfo> &nodes = item.nodes;
    if (!nodes.empty()) {
        auto *flow = new FlowRow;
        for (const NodeChipInfo &n : nodes) {
            auto *chip = new NodeChip(n.title.isEmpty() ? texts.get(u"topic") : n.title, n.learned);
            // Only a learning item opens its topics; a test-only item lists them for information.
            chip->setEnabled(m_info.isLearning && n.nodeId.has_value());
            if (n.nodeId) {
                // Copied by value, since n refers into the item, which may be gone when the chip
                // is clicked.
                const qint64 id = *n.nodeId;
                connect(chip, &QAbstractButton::clicked, this, [this, id] { Q_EMIT topicRequested(id); });
                lesson_warmup::watchIntent(chip); // only while enabled
            }
            flow->add(chip);
            m_chips.append(chip);
        }
        column->addWidget(flow);
    }
    if (m_info.isTest && !m_info.testDone) {
        auto *start = new FilledButton(texts.get(u"start_test"));
        start->setIconName(QStringLiteral("play_arrow"));
        // Without an id the button is still shown but disabled; the handler checks again before
        // reading the optional.
        start->setEnabled(m_info.planItemId.has_value());
        connect(start, &QAbstractButton::clicked, this, [this] {
            if (m_info.planItemId)
                Q_EMIT testRequested(*m_info.planItemId);
        });
        column->addWidget(start, 0, Qt::AlignLeading);
        m_start = start;
    }
    // Takes up spare height, so the contents stay at the top when the card is taller than they
    // need.
    column->addStretch(1);
    setAccessibleName(m_title);
}
