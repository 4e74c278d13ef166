#pragma once
// A small rounded label with an optional leading icon: the exam clock in the app bar, the score
// of a finished plan item, today's mark in the planner. Colours are given by the caller; a text
// change repaints only this widget.
#include <QColor>
#include <QWidget>

class PillChip : public QWidget {
    Q_OBJECT
public:
    explicit PillChip(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setIconName(const QString &iconName);
    void setColors(const QColor &foreground, const QColor &background);
    QColor foreground() const { return m_foreground; }
    // Digits of equal width, so a counting clock does not wobble.
    void setTabularDigits(bool tabular);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;

    QString m_text;
    QString m_icon;
    QColor m_foreground = Qt::white;
    QColor m_background = Qt::black;
    bool m_tabular = false;
};
