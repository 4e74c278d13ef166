#pragma once
// The school's home: four key figures and the school's teachers.
#include "core/json/json.h"
#include "features/role_homes/widgets/role_home_page.h"

class SchoolDashboardScreen : public RoleHomePage {
    Q_OBJECT
public:
    explicit SchoolDashboardScreen(QWidget *parent = nullptr);
    QCoro::Task<void> load() override;
    const vjson::Object &statistics() const { return m_statistics; }
    const QList<vjson::Object> &teachers() const { return m_teachers; }
    // The figure tiles' values, in order (teachers, classes, students, average score).
    QStringList figureValues() const;

protected:
    void rebuild() override;

private:
    vjson::Object m_statistics;
    QList<vjson::Object> m_teachers;
};
