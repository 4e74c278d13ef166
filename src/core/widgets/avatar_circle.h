#pragma once
// A circular avatar holding a person's initials, white on the theme's primary colour by default.
#include <QColor>
#include <QWidget>

class AvatarCircle : public QWidget {
    Q_OBJECT
public:
    explicit AvatarCircle(const QString &initials = {}, int diameter = 40, QWidget *parent = nullptr);

    void setInitials(const QString &initials);
    QString initials() const { return m_initials; }
    void setDiameter(int diameter);
    // An invalid colour means the theme's primary colour.
    void setBackground(const QColor &color);

    // Up to two initials from a name: first letters of the first and last words, upper case.
    static QString initialsOf(const QString &name);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_initials;
    int m_diameter;
    QColor m_background;
};
