/*
 * Separates fetching from layout: load replaces the kept classes and rebuild draws them, while
 * classes() lends a reference whose contents change with the next load.
 */
#pragma once
// The teacher's home: the teacher's classes as tiles.
#include "core/widgets/loaded_page.h"
#include "features/role_homes/providers/role_home_data.h"

class TeacherDashboardScreen : public LoadedPage {
    Q_OBJECT
public:
    explicit TeacherDashboardScreen(QWidget *parent = nullptr);
    QCoro::Task<void> load() override;
    const QList<role_home::SchoolClass> &classes() const { return m_classes; }

protected:
    void rebuild() override;

private:
    QList<role_home::SchoolClass> m_classes;
};
