#pragma once
// Base of the window-modal surfaces (dialogs, bottom sheets): a scrim over the whole window
// with one panel on it. Escape and a click on the scrim dismiss it; Tab cycles inside it;
// focus returns to where it was on close. It lives inside the top-level window rather than
// as a native window, so it follows the frameless window exactly and works on any platform.
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    // The overlay covers the top-level window of `anyWidgetInWindow`. It deletes itself once
    // closed and its exit animation has run.
    explicit ModalOverlay(QWidget *anyWidgetInWindow);
    ~ModalOverlay() override;

    // The result reported when the overlay is dismissed by Escape or a click outside.
    void setDismissResult(int result) { m_dismissResult = result; }
    int dismissResult() const { return m_dismissResult; }
    // Whether Escape and clicks outside dismiss it (default true).
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }

    void open();
    // Opens and waits in a nested event loop until done(); returns the result.
    int exec();
    bool isFinished() const { return m_finished; }
    // Resolves with the result once the overlay has closed, also when it is destroyed unclosed
    // (with the dismiss result). Call after open().
    QCoro::Task<int> result();

    // Opening and closing animation lengths; tests shorten them.
    static void setAnimationDuration(int openMs, int closeMs);

public Q_SLOTS:
    // Closes with `result`; later calls are ignored.
    void done(int result);

Q_SIGNALS:
    void finished(int result);

protected:
    // The panel's geometry at `progress` (0 hidden … 1 fully shown) inside the overlay.
    virtual QRect panelGeometry(qreal progress) const = 0;
    void setPanel(QWidget *panel);
    QWidget *panel() const { return m_panel; }
    qreal progress() const { return m_progress; }
    // The widget that takes focus on open (default: the first focusable child of the panel).
    void setInitialFocus(QWidget *widget) { m_initialFocus = widget; }
    void relayout();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void animateTo(qreal target, int duration);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_previousFocus;
    QPointer<QWidget> m_initialFocus;
    QWidget *m_panel = nullptr;
    QVariantAnimation *m_animation;
    qreal m_progress = 0;
    int m_dismissResult = -1;
    int m_result = -1;
    bool m_dismissible = true;
    bool m_finished = false;
};
