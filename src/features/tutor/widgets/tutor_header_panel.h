#pragma once
// The tutor's purple header: a sparkle in a rounded square, the topic's title and the session's
// state under it.
#include <QWidget>

class TutorHeaderPanel : public QWidget {
    Q_OBJECT
public:
    explicit TutorHeaderPanel(QWidget *parent = nullptr);

    void setTexts(const QString &title, const QString &status);
    QString title() const { return m_title; }
    QString status() const { return m_status; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QString m_status;
};
