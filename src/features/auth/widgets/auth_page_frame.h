#pragma once
// The frame of the sign-in and registration screens: the brand blue page, a scroll area, and a
// centred card of limited width whose first row holds the theme toggle and the language picker.
#include <QWidget>

class Card;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

class AuthPageFrame : public QWidget {
    Q_OBJECT
public:
    AuthPageFrame(int maxCardWidth, QWidget *parent = nullptr);
    QVBoxLayout *cardLayout() const { return m_cardLayout; }
    // The centred "question + link" row under the submit button; the link goes to `location`.
    void addSwitchRow(QWidget *question, QAbstractButton *link, const QString &location);
    Card *card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Card *m_card;
    QVBoxLayout *m_cardLayout;
};

// The failure of the last attempt, tinted in the error red. Hidden while there is none.
class AuthErrorBox : public QWidget {
    Q_OBJECT
public:
    AuthErrorBox(bool bordered, bool withIcon, QWidget *parent = nullptr);
    void setError(const QString &text); // empty hides the box
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bordered;
    QLabel *m_label;
};
