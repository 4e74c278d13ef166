#pragma once
// Small widgets of the sign-in and registration cards: the language picker, the light/dark toggle
// and the program's version label.
#include <QAbstractButton>
#include <QLabel>

class SettingsProvider;

// A pill with a globe, the current language's native name and a drop-down arrow; it opens a menu
// of the five languages. Choosing one changes the interface language at once (nothing is sent to
// the server).
class AuthLanguagePicker : public QAbstractButton {
    Q_OBJECT
public:
    explicit AuthLanguagePicker(QWidget *parent = nullptr);
    QSize sizeHint() const override;

    // The native name of a language code; a code outside the table shows as it is.
    static QString nativeName(const QString &code);
    static const QStringList &menuCodes();

    void openMenu();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    SettingsProvider *m_settings;
};

// A round button: the sun when the interface is dark (press for light), the moon otherwise
// (press for dark). A system theme therefore becomes an explicit choice on the first press.
class AuthThemeToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit AuthThemeToggle(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }
    QString iconName() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void toggle();
    void sync();
};

class AppVersionLabel : public QLabel {
    Q_OBJECT
public:
    explicit AppVersionLabel(QWidget *parent = nullptr);
    static QString versionText();

private:
    void applyStyle();
};
