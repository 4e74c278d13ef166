#pragma once
// A chat about one topic with the platform's AI tutor. Starting a session hands the topic's lesson
// to the server so that the tutor knows what the lesson says; then the student's messages and the
// tutor's answers alternate. Answers arrive with light HTML and TeX and are shown as plain text.
// Ending the session is local: the conversation stays, and a new session continues below it.
//
// Keyboard: Enter sends, Shift+Enter starts a new line, Escape empties the input.
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class FilledButton;
class IconButton;
class AppBar;
class QLabel;
class QPlainTextEdit;
class StyledLabel;
class TextButton;
class TutorConversationModel;
class TutorConversationView;
class TutorHeaderPanel;

class AiTutorScreen : public QWidget {
    Q_OBJECT
public:
    AiTutorScreen(qint64 nodeId, QString topicTitle, QWidget *parent = nullptr);
    ~AiTutorScreen() override;

    qint64 nodeId() const { return m_nodeId; }
    const QString &topicTitle() const { return m_topicTitle; }

    // State
    const std::optional<QString> &sessionId() const { return m_sessionId; }
    bool sessionActive() const { return m_sessionActive; }
    bool isStarting() const { return m_isStarting; }
    bool isSending() const { return m_isSending; }
    bool welcomeAdded() const { return m_welcomeAdded; }
    TutorConversationModel *conversation() const { return m_model; }

    QCoro::Task<void> startSession();
    QCoro::Task<void> sendMessage();
    void endSession();

    // Parts of the view, for tests and screenshots.
    QPlainTextEdit *input() const { return m_input; }
    FilledButton *startButton() const { return m_startButton; }
    IconButton *sendButton() const { return m_sendButton; }
    TextButton *endButton() const { return m_endButton; }
    TutorConversationView *conversationView() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addWelcomeMessage();
    void addAiMessage(const QString &text);
    void addSystemMessage(const QString &text);
    void addUserMessage(const QString &text);
    void scrollToBottom();
    void showError(const QString &text);
    void announce(const QString &text);
    void render();
    void retranslate();
    void resizeInput();

    qint64 m_nodeId;
    QString m_topicTitle;

    std::optional<QString> m_sessionId;
    bool m_sessionActive = false;
    bool m_isStarting = false;
    bool m_isSending = false;
    bool m_welcomeAdded = false;

    AppBar *m_header;
    TextButton *m_endButton;
    TutorHeaderPanel *m_panel;
    TutorConversationModel *m_model;
    TutorConversationView *m_view;
    QWidget *m_inputRow;
    QPlainTextEdit *m_input;
    IconButton *m_sendButton;
    QWidget *m_startRow;
    FilledButton *m_startButton;
    QLabel *m_liveRegion;
};
