/*
 * Builds a bottom sheet with one painted button per entry and reports the chosen one as the
 * sheet's result. A click on a row goes to ChoiceSheet::choose, which closes the sheet through
 * done() with the index moved up by one, since 0 is set as the result of a dismissal. Which row is
 * current is fixed when the sheet is built; a click does not move the mark.
 */
#include "features/catalogue/widgets/choice_sheet.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/material_icon.h"
#include "core/widgets/interaction_tracker.h"
#include "core/widgets/kit_paint.h"
#include "features/catalogue/widgets/catalogue_metrics.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

namespace m = catalogue_metrics::choice_row;

// Paints itself entirely, in the order wash, text, check mark, focus ring, so that the wash stays
// beneath the text and the ring on top.
class ChoiceRow : public QAbstractButton {
public:
    ChoiceRow(const QString &text, bool current, QWidget *parent = nullptr)
        : QAbstractButton(parent), m_current(current), m_interaction(new InteractionTracker(this))
    {
        setText(text);
        setAccessibleName(text);
        // A checkable button toggles on click by default; the empty nextCheckState below stops
        // that, so the checked state keeps agreeing with m_current, which the painting reads.
        setCheckable(true);
        setChecked(current);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setMinimumHeight(m::kHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {m::kPreferredWidth, m::kHeight}; }

protected:
    void nextCheckState() override {} // the sheet decides; the row keeps its mark
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &t = AppTheme::current();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_interaction->hovered() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withAlpha(t.palette.onSurface, isDown() ? m::kPressedWash : m::kHoverWash));
            const int washX = m::washInsetX();
            p.drawRoundedRect(QRectF(rect()).adjusted(washX, m::kWashInsetY, -washX, -m::kWashInsetY), m::kRadius,
                              m::kRadius);
        }
        const QRect inner = rect().adjusted(m::padding(), 0, -m::padding(), 0);
        const QColor checkColor = t.colors.brandForeground;
        p.setFont(TextStyle{QColor(), m::kFontSize, m_current ? m::kCurrentWeight : m::kWeight}.font());
        p.setPen(m_current ? checkColor : t.palette.onSurface);
        // The rectangle is laid out left to right and mirrored by visualRect; AlignAbsolute keeps
        // Qt from mirroring the alignment again, as rtl has already picked the side. With an inner
        // rectangle from 0, 300 wide, the text may use 268 pixels and the mark starts at 277.
        p.drawText(QStyle::visualRect(layoutDirection(), inner,
                                      QRect(inner.left(), 0, inner.width() - m::kCheckRoom, height())),
                   Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
        if (m_current)
            MaterialIcon::paint(p,
                                QRectF(QStyle::visualRect(layoutDirection(), inner,
                                                          QRect(inner.right() - m::kCheck, height() / 2 - m::kCheck / 2,
                                                                m::kCheck, m::kCheck))),
                                QStringLiteral("check"), MaterialIcon::Style::Filled, m::kCheck, checkColor, rtl);
        if (m_interaction->keyboardFocus() && hasFocus())
            KitPaint::focusRing(
                p, QRectF(rect()).adjusted(m::kFocusInsetX, m::kFocusInsetY, -m::kFocusInsetX, -m::kFocusInsetY),
                m::kRadius);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            click();
            return;
        case Qt::Key_Down:
            focusNextChild();
            return;
        case Qt::Key_Up:
            focusPreviousChild();
            return;
        default:
            QAbstractButton::keyPressEvent(event);
        }
    }

private:
    bool m_current;
    InteractionTracker *m_interaction;
};

} // namespace

ChoiceSheet::ChoiceSheet(QWidget *anyWidgetInWindow, const QStringList &entries, int current)
    : BottomSheet(anyWidgetInWindow), m_entries(entries), m_current(current)
{
    setDismissResult(0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, AppTheme::current().spacing.xs, 0, AppTheme::current().spacing.md);
    column->setSpacing(0);
    ChoiceRow *first = nullptr;
    for (int i = 0; i < entries.size(); ++i) {
        auto *row = new ChoiceRow(entries[i], i == current);
        connect(row, &QAbstractButton::clicked, this, [this, i] { choose(i); });
        column->addWidget(row);
        // Focus starts on the current row, or on row 0 if `current` matches no entry: with current
        // 2 of 4, row 0 is taken first and row 2 replaces it. With no entries it stays null.
        if (i == current || !first)
            first = row;
    }
    setContent(content);
    setInitialFocus(first);
}

void ChoiceSheet::choose(int index)
{
    // With 3 entries, index 2 closes with 3. An index of -1 is dropped here, as it would otherwise
    // close with 0 and read as a dismissal.
    if (index >= 0 && index < m_entries.size())
        done(index + 1);
}
