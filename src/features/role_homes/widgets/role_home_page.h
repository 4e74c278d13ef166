#pragma once
// The frame shared by the parent, teacher and school homes: a top bar without a back button and a
// loading body (progress, error with Retry, empty state or content) that reloads when pulled down.
// Subclasses load their data and lay out the content column; texts follow the interface language.
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;
class StateView;
class AppBar;

class RoleHomePage : public QWidget {
    Q_OBJECT
public:
    explicit RoleHomePage(QWidget *parent = nullptr);

    // Starts a new load; the kept answer is replaced when it arrives.
    virtual QCoro::Task<void> load() = 0;
    LoadState &loadState() { return m_load; }
    StateView *stateView() const { return m_view; }
    AppBar *appBar() const { return m_bar; }
    QVBoxLayout *column() const { return m_column; }

protected:
    // Called once the subclass is constructed: wires reloads and language changes, starts the load.
    void start();
    // Lays the content out again from the kept data, in the current language.
    virtual void rebuild() = 0;
    void clearColumn();

    AppBar *m_bar;
    StateView *m_view;
    QVBoxLayout *m_column = nullptr;
    LoadState m_load;
};
