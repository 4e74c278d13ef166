/*
 * Keeps the last fetched students, so that load can replace them and rebuild can lay them out
 * again; students() lends a reference, not a copy.
 */
#pragma once
// The parent's home: the students linked to the parent.
#include "core/widgets/loaded_page.h"
#include "features/role_homes/providers/role_home_data.h"

class ParentDashboardScreen : public LoadedPage {
    Q_OBJECT
public:
    explicit ParentDashboardScreen(QWidget *parent = nullptr);
    QCoro::Task<void> load() override;
    const QList<role_home::Student> &students() const { return m_students; }

protected:
    void rebuild() override;

private:
    QList<role_home::Student> m_students;
};
