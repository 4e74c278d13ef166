#pragma once
// The error view of a screen: an optional title line and the error text centred, with a filled
// retry button under them.
#include <QWidget>

class FilledButton;
class StyledLabel;

class ErrorState : public QWidget {
    Q_OBJECT
public:
    explicit ErrorState(const QString &message = {}, const QString &retryText = QStringLiteral("Retry"),
                        QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;
    // A line above the error's text ("Failed to load content"); none while empty.
    void setTitle(const QString &title);
    QString title() const;
    void setRetryText(const QString &text);
    FilledButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    StyledLabel *m_title;
    StyledLabel *m_message;
    FilledButton *m_retry;
};
