#pragma once
// The student's shell: dashboard, courses, planner and messages, with the "more" destinations in
// the side menu and a "More" item in the bottom bar.
#include "core/widgets/adaptive_scaffold.h"

class MainScreen : public AdaptiveScaffold {
    Q_OBJECT
public:
    explicit MainScreen(QWidget *parent = nullptr);

private:
    void retranslate();
};

// The parent, teacher or school shell: five destinations, no "more".
class RoleShell : public AdaptiveScaffold {
    Q_OBJECT
public:
    explicit RoleShell(const QString &role, QWidget *parent = nullptr);
};
