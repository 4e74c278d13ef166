#pragma once
// The school's home: four key figures and the school's teachers.
#include "core/widgets/loaded_page.h"
#include "features/role_homes/providers/role_home_data.h"

class SchoolDashboardScreen : public LoadedPage {
    Q_OBJECT
public:
    explicit SchoolDashboardScreen(QWidget *parent = nullptr);
    QCoro::Task<void> load() override;
    const role_home::SchoolStatistics &statistics() const { return m_statistics; }
    const QList<role_home::Teacher> &teachers() const { return m_teachers; }
    // The figure tiles' values, in order (teachers, classes, students, average score).
    QStringList figureValues() const;

protected:
    void rebuild() override;

private:
    role_home::SchoolStatistics m_statistics;
    QList<role_home::Teacher> m_teachers;
};
