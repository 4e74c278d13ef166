#pragma once
// The student's profile: who is signed in, an edit form for name, grade and preferred language,
// the appearance choice and sign-out. Texts follow the interface language in place; the form's
// fields are never rebuilt while the user may be typing in them.
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class AvatarCircle;
class Card;
class DropDown;
class FilledButton;
class OutlinedButton;
class QAbstractButton;
class StateView;
class ThemePicker;
class StyledLabel;
class TextButton;
class TextField;
class AppBar;
namespace account_kit {
class InfoRow;
}

class ProfileScreen : public QWidget {
    Q_OBJECT
public:
    explicit ProfileScreen(QWidget *parent = nullptr);

    bool isEditing() const { return m_isEditing; }
    void setEditing(bool editing);
    // Copies the user's values into the form and asks for the language list again.
    void resetForm();
    QCoro::Task<void> saveProfile();

    TextField *firstNameField() const { return m_firstName; }
    TextField *lastNameField() const { return m_lastName; }
    DropDown *gradeDropDown() const { return m_grade; }
    DropDown *languageDropDown() const { return m_language; }
    FilledButton *saveButton() const { return m_save; }
    std::optional<QString> chosenLanguage() const { return m_chosenLanguage; }
    qint64 chosenGrade() const { return m_chosenGrade; }

    // "Member Since": day/month/year of the date as the record holds it, without leading zeros.
    static QString memberSince(const class QDateTime &createdAt);

private:
    void retranslate();
    void syncUser();
    void syncProvider();
    void syncLanguages();
    QCoro::Task<void> logout();

    AppBar *m_bar;
    QAbstractButton *m_edit;
    TextButton *m_cancel;
    // The signed-in user is in hand: ready while there is one, the ring while there is none.
    LoadState m_user;
    StateView *m_stack;
    AvatarCircle *m_avatar;
    StyledLabel *m_name;
    StyledLabel *m_email;
    StyledLabel *m_gradeLine;
    Card *m_editCard;
    StyledLabel *m_editTitle;
    TextField *m_firstName;
    TextField *m_lastName;
    DropDown *m_grade;
    DropDown *m_language;
    FilledButton *m_save;
    Card *m_infoCard;
    StyledLabel *m_infoTitle;
    account_kit::InfoRow *m_username;
    account_kit::InfoRow *m_emailRow;
    account_kit::InfoRow *m_memberSince;
    StyledLabel *m_appearanceTitle;
    ThemePicker *m_theme;
    OutlinedButton *m_logout;

    bool m_isEditing = false;
    bool m_syncing = false;
    qint64 m_chosenGrade = 1;
    std::optional<QString> m_chosenLanguage;
    QStringList m_languageCodes; // the drop-down's entries, in order
};
