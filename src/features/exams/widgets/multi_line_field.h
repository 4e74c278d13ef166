#pragma once
// An outlined text box of a few lines with its label above, for open answers. It reports each
// change and is never rebuilt while the student types.
#include <QWidget>

class QPlainTextEdit;
class StyledLabel;

class MultiLineField : public QWidget {
    Q_OBJECT
public:
    explicit MultiLineField(const QString &label, int lines = 3, QWidget *parent = nullptr);
    void setLabel(const QString &label);
    QString text() const;
    void setText(const QString &text);
    QPlainTextEdit *editor() const { return m_edit; }

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    StyledLabel *m_label;
    QPlainTextEdit *m_edit;
};
