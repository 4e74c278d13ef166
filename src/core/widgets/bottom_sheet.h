#pragma once
// A modal sheet that slides up from the bottom of the window, with a drag handle. Escape, a
// click above it, or dragging it down by the handle closes it. At most 640 wide and 90 % of the
// window high; its content scrolls when taller. done(result) closes it from code; a user's
// dismissal reports 0 unless setDismissResult() says otherwise.
#include "core/widgets/modal_overlay.h"

class QScrollArea;

class BottomSheet : public ModalOverlay {
    Q_OBJECT
public:
    explicit BottomSheet(QWidget *anyWidgetInWindow);

    // The sheet's content; the sheet takes ownership.
    void setContent(QWidget *content);
    QWidget *content() const;

protected:
    QRect panelGeometry(qreal progress) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_sheet;
    QScrollArea *m_scroll;
    int m_dragOffset = 0;
    int m_dragStartY = -1;
};
