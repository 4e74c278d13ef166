#pragma once
// A new student account: names, user name, email, grade and password, on a card over the brand
// blue page. A successful registration signs the new user in.
#include <QWidget>

class AuthErrorBox;
class AuthProvider;
class DropDown;
class FilledButton;
class StyledLabel;
class TextButton;
class TextField;

class RegisterScreen : public QWidget {
    Q_OBJECT
public:
    explicit RegisterScreen(QWidget *parent = nullptr);

    TextField *field(const char *name) const; // "first_name", "last_name", "username", "email", "password", "confirm"
    DropDown *gradePicker() const { return m_grade; }
    FilledButton *submitButton() const { return m_submit; }
    AuthErrorBox *errorBox() const { return m_error; }
    int selectedGrade() const;

    void submit();

private:
    void retranslate();
    void syncSession();

    AuthProvider *m_auth;
    StyledLabel *m_title;
    AuthErrorBox *m_error;
    TextField *m_firstName;
    TextField *m_lastName;
    TextField *m_username;
    TextField *m_email;
    DropDown *m_grade;
    TextField *m_password;
    TextField *m_confirm;
    FilledButton *m_submit;
    StyledLabel *m_haveAccount;
    TextButton *m_login;
};
