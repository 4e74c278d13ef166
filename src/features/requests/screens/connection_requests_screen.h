#pragma once
// The student's connection requests from parents and teachers: those waiting for an answer, with
// approve and reject, and the rest as history. After a successful answer the list loads again.
#include "core/state/load_state.h"
#include "features/requests/providers/connection_requests.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;
class StateView;
class AppBar;

class ConnectionRequestsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ConnectionRequestsScreen(QWidget *parent = nullptr);

    QCoro::Task<void> load();
    QCoro::Task<void> respond(requests::ConnectionRequest request, QString action);

    LoadState &loadState() { return m_load; }
    StateView *stateView() const { return m_view; }
    const QList<requests::ConnectionRequest> &requestList() const { return m_requests; }

private:
    void rebuild();
    QWidget *requestCard(const requests::ConnectionRequest &request, bool withButtons);

    AppBar *m_bar;
    StateView *m_view;
    QVBoxLayout *m_column = nullptr;
    LoadState m_load;
    QList<requests::ConnectionRequest> m_requests;
};
