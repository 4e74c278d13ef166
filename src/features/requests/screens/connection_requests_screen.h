#pragma once
// The student's connection requests from parents and teachers: those waiting for an answer, with
// approve and reject, and the rest as history. After a successful answer the list loads again.
#include "core/widgets/loaded_page.h"
#include "features/requests/providers/connection_requests.h"

class ConnectionRequestsScreen : public LoadedPage {
    Q_OBJECT
public:
    explicit ConnectionRequestsScreen(QWidget *parent = nullptr);

    QCoro::Task<void> load() override;
    QCoro::Task<void> respond(requests::ConnectionRequest request, QString action);

    const QList<requests::ConnectionRequest> &requestList() const { return m_requests; }

protected:
    void rebuild() override;

private:
    QWidget *requestCard(const requests::ConnectionRequest &request, bool withButtons);

    QList<requests::ConnectionRequest> m_requests;
};
