#pragma once
// The student's list of secondary destinations for narrow windows: the signed-in user on top,
// then exams, the global test, reports, connection requests, support and settings.
#include <QWidget>

class QVBoxLayout;

class MoreScreen : public QWidget {
    Q_OBJECT
public:
    explicit MoreScreen(QWidget *parent = nullptr);

private:
    void rebuild();
    QVBoxLayout *m_list;
    class AppBar *m_header;
};
