#pragma once
// The strip above a lesson shown from the copy kept on this computer, because the server could not
// be reached: "Saved copy from <date>" and a Retry that asks the server again.
#include <QDateTime>
#include <QWidget>

class OutlinedButton;
class QLabel;

class SavedCopyNote : public QWidget {
    Q_OBJECT
public:
    explicit SavedCopyNote(QWidget *parent = nullptr);

    // Shows the note for a copy saved at `savedAt`; an invalid time hides it.
    void showFor(const QDateTime &savedAt);
    QString text() const;
    OutlinedButton *retryButton() const { return m_retry; }
    void retranslate();

Q_SIGNALS:
    void retryRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDateTime m_savedAt;
    QLabel *m_label;
    OutlinedButton *m_retry;
};
