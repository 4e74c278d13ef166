/*
 * Shows scrollable content on a surface that rises from the bottom edge of its overlay and can be
 * dragged down by its handle. panelGeometry() is the one place that decides where the sheet sits:
 * it combines the progress it is given with the current drag offset. The event filter on the
 * surface updates that offset and asks for a new layout, then on release either finishes with the
 * dismiss result or returns the offset to 0.
 */
#include "core/widgets/bottom_sheet.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "core/widgets/kit_paint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int maxSheetWidth = 640;
constexpr int handleArea = 28;
constexpr int handleWidth = 36;
constexpr int handleHeight = 4;

// The sheet surface: top corners rounded, the handle centred at the top.
class SheetSurface : public QWidget {
public:
    explicit SheetSurface(QWidget *parent) : QWidget(parent)
    {
        KitPaint::followTheme(this);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ThemeTokens &t = AppTheme::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal r = t.dialog.radius + 4;
        QPainterPath path;
        // The box reaches r pixels below the widget, so its lower rounded corners are clipped away
        // and the sheet meets the window edge squarely.
        const QRectF box = QRectF(rect()).adjusted(0, 0, 0, r);
        path.addRoundedRect(box, r, r);
        p.setPen(Qt::NoPen);
        p.setBrush(t.dialog.background);
        p.drawPath(path);
        if (t.dark) {
            p.setPen(QPen(t.palette.border, 1));
            p.setBrush(Qt::NoBrush);
            // The half-pixel inset centres the 1 px outline on whole pixels, which keeps it sharp.
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, 0), r, r);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(t.palette.faintText);
        const QRectF handle((width() - handleWidth) / 2.0, (handleArea - handleHeight) / 2.0, handleWidth,
                            handleHeight);
        p.drawRoundedRect(handle, handleHeight / 2.0, handleHeight / 2.0);
    }
};

} // namespace

BottomSheet::BottomSheet(QWidget *anyWidgetInWindow)
    : ModalOverlay(anyWidgetInWindow), m_sheet(new SheetSurface(this)), m_scroll(new QScrollArea(m_sheet))
{
    setDismissResult(0);
    auto *layout = new QVBoxLayout(m_sheet);
    // The top margin keeps the content clear of the handle strip, so presses there reach the
    // surface and can start a drag.
    layout->setContentsMargins(0, handleArea, 0, 0);
    layout->setSpacing(0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    m_sheet->installEventFilter(this);
    m_sheet->setAccessibleName(AppLocalizations::current().get(u"sheet"));
    setPanel(m_sheet);
}

void BottomSheet::setContent(QWidget *content)
{
    m_scroll->setWidget(content);
    // setWidget() turns background filling on; the sheet paints its own surface.
    content->setAutoFillBackground(false);
    relayout();
}

QWidget *BottomSheet::content() const { return m_scroll->widget(); }

// The size does not depend on progress; only the top edge moves. In an 800 high, 1000 wide
// overlay, content 300 high gives h = 28 + 300 + 8 = 336 and x = 180. At progress 1 the top is at
// 464, at 0.5 it is at 632, and a drag of 100 at full progress puts it at 564. The cap here is
// 720.
QRect BottomSheet::panelGeometry(qreal progress) const
{
    const int w = std::min(width(), maxSheetWidth);
    int contentH = 0;
    // Wrapped text gets taller as the sheet gets narrower, so such content is measured at the
    // sheet's real width.
    if (QWidget *c = m_scroll->widget())
        contentH = c->hasHeightForWidth() ? c->heightForWidth(w) : c->sizeHint().height();
    const int h = std::min(handleArea + contentH + 8, int(height() * 0.9));
    const int shown = int(h * progress) - m_dragOffset;
    return {(width() - w) / 2, height() - std::max(0, shown), w, h};
}

bool BottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Once the sheet has finished, a drag can no longer move it or finish it a second time.
    if (watched == m_sheet && !isFinished()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->position().y() < handleArea) {
                // Global coordinates are needed because the sheet moves under the pointer during
                // the drag, which would shift local positions. A value of 0 or more also marks a
                // drag in progress; -1 means none.
                m_dragStartY = int(e->globalPosition().y());
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragStartY >= 0) {
                // Clamped at 0, so dragging upwards cannot lift the sheet above its resting place.
                m_dragOffset = std::max(0, int(static_cast<QMouseEvent *>(event)->globalPosition().y()) - m_dragStartY);
                relayout();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragStartY >= 0) {
                // Dragged more than a third of the way down: close; otherwise spring back.
                const bool dismiss = m_dragOffset > m_sheet->height() / 3;
                // The drag is ended before done() runs. On dismissal the offset is kept, so
                // panelGeometry() still counts from the dragged position. For a 336 high sheet the
                // limit is 112: 113 closes it, 112 springs back.
                m_dragStartY = -1;
                if (dismiss) {
                    done(dismissResult());
                } else {
                    m_dragOffset = 0;
                    relayout();
                }
                return true;
            }
            break;
        default:
            break;
        }
    }
    return ModalOverlay::eventFilter(watched, event);
}
