#pragma once
// A themed modal dialog over the window: title, text, optional content and a row of actions.
// Enter activates the default action (or the focused button), Escape and a click outside
// choose the cancel action. Results are action indices in the order they were added.
#include "core/widgets/modal_overlay.h"

#include <QCoroTask>
#include <QList>

class MaterialButton;
class QHBoxLayout;
class QVBoxLayout;
class StyledLabel;

class Dialog : public ModalOverlay {
    Q_OBJECT
public:
    enum class ActionKind { Text, Filled, Destructive };

    Dialog(QWidget *anyWidgetInWindow, const QString &title, const QString &text = {});

    // Extra content under the text; the dialog takes ownership.
    void setContent(QWidget *content);
    int addAction(const QString &text, ActionKind kind = ActionKind::Text);
    MaterialButton *actionButton(int index) const;
    // Enter chooses this action; it also takes the initial focus.
    void setDefaultAction(int index);
    // Escape and a click outside choose this action (default: none, result -1).
    void setCancelAction(int index);

    // Two-button confirmation: cancel then confirm. True when the user confirmed.
    static QCoro::Task<bool> confirm(QWidget *anyWidgetInWindow, QString title, QString text, QString cancelText,
                                     QString confirmText, bool destructive = false);
    // The same, waiting in a nested event loop.
    static bool confirmNow(QWidget *anyWidgetInWindow, const QString &title, const QString &text,
                           const QString &cancelText, const QString &confirmText, bool destructive = false);

protected:
    QRect panelGeometry(qreal progress) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static Dialog *buildConfirm(QWidget *anyWidgetInWindow, const QString &title, const QString &text,
                                const QString &cancelText, const QString &confirmText, bool destructive, int *okIndex);

    QWidget *m_card;
    QVBoxLayout *m_body;
    QHBoxLayout *m_actions;
    StyledLabel *m_title;
    StyledLabel *m_text;
    QList<MaterialButton *> m_buttons;
    int m_default = -1;
};
