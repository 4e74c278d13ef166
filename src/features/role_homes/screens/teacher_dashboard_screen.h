#pragma once
// The teacher's home: the teacher's classes as tiles.
#include "core/json/json.h"
#include "features/role_homes/widgets/role_home_page.h"

class TeacherDashboardScreen : public RoleHomePage {
    Q_OBJECT
public:
    explicit TeacherDashboardScreen(QWidget *parent = nullptr);
    QCoro::Task<void> load() override;
    const QList<vjson::Object> &classes() const { return m_classes; }

protected:
    void rebuild() override;

private:
    QList<vjson::Object> m_classes;
};
