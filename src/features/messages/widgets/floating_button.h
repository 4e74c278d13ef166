#pragma once
// A round floating action button with one icon (the pencil of the conversation list). The owner
// places it; it keeps a focus ring and its accessible name is its tooltip.
#include <QAbstractButton>

class FloatingButton : public QAbstractButton {
    Q_OBJECT
public:
    FloatingButton(const QString &iconName, const QString &toolTip, QWidget *parent = nullptr);
    void setToolTipText(const QString &text);
    QSize sizeHint() const override { return {56, 56}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_icon;
    bool m_hover = false;
};

// A thin strip under a top bar that says the live channel is reconnecting.
class ReconnectingBar : public QWidget {
    Q_OBJECT
public:
    explicit ReconnectingBar(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
