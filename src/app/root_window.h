#pragma once
// The one frameless window. It shows the current page filling the whole window and layers the
// drawn caption (WindowTopDragBar and WindowControls) above every page; it also resizes from its
// edges and corners, which a window without a native frame must do itself.
#include <QPointer>
#include <QWidget>

#include <chrono>

class WindowControls;
class WindowTopDragBar;

class RootWindow : public QWidget {
    Q_OBJECT
public:
    explicit RootWindow(QWidget *parent = nullptr);

    // Shows the page (the window takes ownership); the previous page is deleted.
    void setPage(QWidget *page);
    QWidget *page() const { return m_page; }
    WindowControls *controls() const { return m_controls; }

    // Covers the window with a picture of what it shows now and fades that out over `duration`,
    // so a change of the whole look (the theme) animates instead of jumping.
    void crossFade(std::chrono::milliseconds duration);

    // The window edges a point (window coordinates) lies on, for resizing.
    Qt::Edges edgesAt(const QPoint &pos) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A page that guards its leaving (see LeaveGuard) is asked before the window closes.
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutLayers();

    QPointer<QWidget> m_page;
    WindowTopDragBar *m_dragBar;
    WindowControls *m_controls;
    bool m_resizeCursor = false;
    bool m_closeConfirmed = false;
    bool m_closeAsking = false;
};
