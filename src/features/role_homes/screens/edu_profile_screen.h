#pragma once
// The profile of a parent, teacher or school account: the account's details and sign-out. The
// sign-out button is disabled while the session is busy; the route rules take the user to
// sign-in afterwards.
#include "core/state/load_state.h"

#include <QWidget>

class AvatarCircle;
class Card;
class OutlinedButton;
class StateView;
class StyledLabel;
class AppBar;

class EduProfileScreen : public QWidget {
    Q_OBJECT
public:
    explicit EduProfileScreen(QWidget *parent = nullptr);

    OutlinedButton *logoutButton() const { return m_logout; }
    // The detail rows' texts, label and value, in order (for tests and screen readers).
    QStringList rowTexts() const;
    QString displayName() const;

private:
    void sync();

    AppBar *m_bar;
    // The signed-in user is in hand: ready while there is one, the ring while there is none.
    LoadState m_user;
    StateView *m_stack;
    AvatarCircle *m_avatar;
    StyledLabel *m_name;
    StyledLabel *m_role;
    Card *m_details;
    OutlinedButton *m_logout;
};
