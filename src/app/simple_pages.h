#pragma once
// Pages of the root itself: the "Page not found" page, and the plain titled page that stands in
// for a destination whose screen is not part of the program yet.
#include <QWidget>

class NotFoundPage : public QWidget {
    Q_OBJECT
public:
    explicit NotFoundPage(const QString &location, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    // `back` shows a back arrow (pages opened on top of another).
    PlaceholderPage(const QString &title, bool back, QWidget *parent = nullptr);
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};
