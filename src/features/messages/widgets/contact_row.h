#pragma once
// One contact in the new-message sheet: the avatar letter, the name, the role and a green dot when
// the contact is online. A button: click, Enter or Space picks the contact.
#include "core/json/json.h"

#include <QAbstractButton>

class ContactRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit ContactRow(const vjson::Object &contact, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {320, 64}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_initial;
    QString m_title;
    QString m_role;
    bool m_online;
    bool m_hover = false;
};
