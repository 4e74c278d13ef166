#pragma once
// All courses as a grid of cards (at most 1100 pixels wide, centred). Loads after its first frame;
// pulling down, F5 and Retry load again. Tapping a course goes to its page.
#include <QPointer>
#include <QWidget>

class CoursesProvider;
class AppBar;
class QAbstractButton;
class StateView;
class QLayout;

class CoursesScreen : public QWidget {
    Q_OBJECT
public:
    explicit CoursesScreen(QWidget *parent = nullptr);

    StateView *stateView() const { return m_state; }
    QWidget *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void retranslate();
    void load();

    QPointer<CoursesProvider> m_provider;
    AppBar *m_header;
    QAbstractButton *m_bookmarks = nullptr;
    StateView *m_state;
    QWidget *m_grid;
    QLayout *m_gridLayout;
    quint64 m_shownRevision = 0;
    bool m_loadStarted = false;
};
