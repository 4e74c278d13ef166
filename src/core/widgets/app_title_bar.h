#pragma once
// The drawn caption of the frameless window: WindowControls (a drag area plus minimise,
// maximise/restore and close buttons) for the top-right corner, and WindowTopDragBar, a thin
// invisible strip along the top edge. Both move the window by dragging and toggle maximise on a
// double click.
#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class SettingsProvider;

namespace window_ops {
void toggleMaximize(QWidget *anyWidgetInWindow);
void startMove(QWidget *anyWidgetInWindow);
} // namespace window_ops

// Any widget can be a drag area: press and drag moves the window, a double click maximises.
class WindowDragArea : public QWidget {
    Q_OBJECT
public:
    explicit WindowDragArea(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

class WindowTopDragBar : public WindowDragArea {
    Q_OBJECT
public:
    using WindowDragArea::WindowDragArea;
};

class CaptionButton : public QWidget {
    Q_OBJECT
public:
    enum class Action { minimize, maximize, close };
    explicit CaptionButton(Action action, QWidget *parent = nullptr);

    Action action() const { return m_action; }
    bool isHovered() const { return m_hovered; }
    void setMaximized(bool maximized);
    bool showsRestoreIcon() const { return m_maximized; }
    // Sets the accessible name and tooltip from the current language.
    void retranslate();
    QSize sizeHint() const override { return {32, 28}; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setHovered(bool hovered);

    Action m_action;
    bool m_hovered = false;
    bool m_maximized = false;
    qreal m_hoverLevel = 0; // 0..1, animated over 120 ms
    QVariantAnimation *m_hoverAnimation;
};

class WindowControls : public QWidget {
    Q_OBJECT
public:
    explicit WindowControls(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {200, 36}; }

    CaptionButton *maximizeButton() const { return m_maximize; }
    // The buttons' names follow this provider's language; the constructor binds the application's.
    void bind(SettingsProvider *settings);
    void retranslate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void syncMaximized();
    void placeGroup();

    CaptionButton *m_minimize;
    CaptionButton *m_maximize;
    CaptionButton *m_close;
    QWidget *m_watchedWindow = nullptr;
    QPointer<SettingsProvider> m_settings;
};
