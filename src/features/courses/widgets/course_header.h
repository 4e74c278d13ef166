#pragma once
// The collapsing header of a course page: 200 pixels high at the top of the page, shrinking to a
// pinned 56-pixel bar as the page scrolls. A diagonal gradient in the course colour with a large,
// faint icon, the course name, and a back button.
#include <QWidget>

class IconButton;

class CourseHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExpanded = 200;
    static constexpr int kCollapsed = 56;

    explicit CourseHeader(QWidget *parent = nullptr);

    void setCourse(const QString &title, const QColor &color, const QString &iconName);
    // How far the page below has scrolled; the header's height follows.
    void setScrollOffset(int offset);
    IconButton *backButton() const { return m_back; }
    QString title() const { return m_title; }

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    IconButton *m_back;
    QString m_title;
    QColor m_color;
    QString m_icon;
};
