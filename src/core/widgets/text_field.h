#pragma once
// A Material text field: filled and outlined box, floating label, optional leading icon,
// optional trailing action (the password eye), and a validator message under the box.
//
// Validation runs when validate() is called (on submit). After a failed validate() the field
// re-checks itself as the user types, so the message clears as soon as the input is fixed.
#include "core/widgets/field_frame.h"

#include <QLineEdit>
#include <QWidget>

#include <functional>

class InteractionTracker;

class IconButton;
class QVariantAnimation;

class TextField : public QWidget {
    Q_OBJECT
public:
    using Validator = std::function<QString(const QString &)>;

    explicit TextField(const QString &label = {}, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void setLabel(const QString &label);
    QString label() const { return m_label; }
    // Shown inside the box while the label floats and the field is empty.
    void setHint(const QString &hint);
    void setPrefixIcon(const QString &iconName);

    // Returns "" for valid input, otherwise the message to show.
    void setValidator(Validator validator);
    // Runs the validator, shows or clears its message, and returns whether the text is valid.
    bool validate();
    // Shows a message (e.g. from the server) as an error without a validator; "" clears it.
    void setErrorText(const QString &message);
    QString errorText() const { return m_error; }
    bool hasError() const { return !m_error.isEmpty(); }

    // Hidden echo for passwords.
    void setEchoHidden(bool hidden);
    bool isEchoHidden() const;
    // Adds the eye button that toggles the hidden echo (crossed eye while hidden).
    void setPasswordToggle(bool enabled);
    // A generic trailing action; the field owns the button. Returns it for wiring.
    IconButton *setTrailingAction(const QString &iconName, const QString &toolTip);
    IconButton *trailingAction() const { return m_trailing; }

    QLineEdit *lineEdit() const { return m_edit; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void textChanged(const QString &text);
    // Enter was pressed in the field.
    void submitted();
    void echoHiddenChanged(bool hidden);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutChildren();
    void updateFloat(bool animate);
    void applyEditStyle();
    void updateEyeIcon();
    void showMessage(const QString &message);

    QLineEdit *m_edit;
    IconButton *m_trailing = nullptr;
    QVariantAnimation *m_floatAnimation;
    QString m_label;
    QString m_hint;
    QString m_prefixIcon;
    QString m_error;
    Validator m_validator;
    qreal m_float = 0;
    bool m_passwordToggle = false;
    bool m_liveValidation = false;
    InteractionTracker *m_interaction;
};
