#pragma once
// Sign-in with user name and password, on a card over the brand blue page.
#include <QWidget>

class AuthErrorBox;
class AuthProvider;
class FilledButton;
class QLabel;
class StyledLabel;
class TextButton;
class TextField;

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);

    TextField *usernameField() const { return m_username; }
    TextField *passwordField() const { return m_password; }
    FilledButton *submitButton() const { return m_submit; }
    AuthErrorBox *errorBox() const { return m_error; }

    // Validates, then signs in; on success goes to the home of the user's role.
    void submit();

private:
    void retranslate();
    void syncSession();

    AuthProvider *m_auth;
    StyledLabel *m_tagline;
    AuthErrorBox *m_error;
    TextField *m_username;
    TextField *m_password;
    FilledButton *m_submit;
    StyledLabel *m_noAccount;
    TextButton *m_register;
};
