#pragma once
// The parent's home: the students linked to the parent.
#include "core/json/json.h"
#include "features/role_homes/widgets/role_home_page.h"

class ParentDashboardScreen : public RoleHomePage {
    Q_OBJECT
public:
    explicit ParentDashboardScreen(QWidget *parent = nullptr);
    QCoro::Task<void> load() override;
    const QList<vjson::Object> &students() const { return m_students; }

protected:
    void rebuild() override;

private:
    QList<vjson::Object> m_students;
};
