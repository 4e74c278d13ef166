#pragma once
// One course: a collapsing header in the course colour, the description, the number of topics and
// the topics in course order. Loads after its first frame; Retry loads again.
#include <QPointer>
#include <QWidget>

class SaveForOfflineBar;
class CourseHeader;
class CoursesProvider;
class ErrorState;
class NodeRow;
class QScrollArea;
class QVBoxLayout;
class StateView;
class StyledLabel;
class TintedBox;

class CourseDetailScreen : public QWidget {
    Q_OBJECT
public:
    SaveForOfflineBar *saveForOffline() const { return m_saveForOffline; }
    explicit CourseDetailScreen(qint64 courseId, QWidget *parent = nullptr);

    qint64 courseId() const { return m_courseId; }
    enum class Body { loading, error, missing, page };
    Body shownBody() const;
    CourseHeader *header() const { return m_header; }
    QList<NodeRow *> rows() const;
    ErrorState *errorView() const;
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void rebuildRows();
    void retranslate();
    void load();
    bool showsOwnCourse() const;

    qint64 m_courseId;
    QPointer<CoursesProvider> m_provider;
    // The course (loading, its error, "missing" when the answer held no course of this id).
    StateView *m_body;
    QWidget *m_page;
    QScrollArea *m_scroll;
    CourseHeader *m_header;
    StyledLabel *m_description;
    TintedBox *m_countPanel;
    SaveForOfflineBar *m_saveForOffline;
    class IconLabel *m_countIcon;
    StyledLabel *m_countText;
    StyledLabel *m_heading;
    // Its topics, loaded after the course.
    StateView *m_nodes;
    QWidget *m_rowsHost;
    QVBoxLayout *m_rows;
    quint64 m_shownNodes = 0;
    QColor m_color;
    bool m_loadStarted = false;
};
