#pragma once
// The transient notice at the bottom of a window: one at a time per window (a new one replaces
// the one showing), floating above the page, gone after a few seconds or on its close button.
#include <QColor>
#include <QWidget>

class IconButton;
class QTimer;
class QVariantAnimation;

class Snackbar : public QWidget {
    Q_OBJECT
public:
    // Shows `text` at the bottom of the window that holds `anyWidgetInWindow`. An invalid
    // `background` uses the theme's notice colour (e.g. pass AppColors::success or failure).
    static Snackbar *show(QWidget *anyWidgetInWindow, const QString &text, QColor background = {});
    // The notice currently showing in that window, if any.
    static Snackbar *current(QWidget *anyWidgetInWindow);
    // How long a notice stays (default 4000 ms); tests shorten it.
    static void setDuration(int ms);
    static int duration();

    QString text() const { return m_text; }
    // Slides the notice out and deletes it.
    void dismiss();

    QSize sizeHint() const override;

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Snackbar(QWidget *window, const QString &text, const QColor &background);
    void place();
    void restyle();
    QColor foreground() const;
    QRect closeRect() const;

    QString m_text;
    QColor m_background;
    IconButton *m_close;
    QTimer *m_timer;
    QVariantAnimation *m_animation;
    qreal m_progress = 0;
    bool m_dismissing = false;
};
