#pragma once
// The AI tutor's requests and the readers of their answers: the topic's lesson content, the start
// of a session with it, and each message of the conversation. The screen keeps the conversation;
// everything that goes to or comes from the server passes through here.
#include "core/json/json.h"
#include "core/services/api_request.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tutor_requests {
ApiRequest topicContent(qint64 nodeId);
// {"node_id": n, "lesson_content": <the lesson as received>}
ApiRequest startSession(qint64 nodeId, const vjson::Value &lessonContent);
// {"session_id": id or null, "user_message": text}
ApiRequest sendMessage(const std::optional<QString> &sessionId, const QString &text);
} // namespace tutor_requests

namespace tutor_answers {

// A failure of the client's own checks, shown as "Exception: <message>".
struct TutorFailure : std::runtime_error {
    explicit TutorFailure(const QString &message) : std::runtime_error(("Exception: " + message).toStdString()) {}
};

// data.content of a successful content answer; else a TutorFailure with the answer's message
// ("Failed to load topic content" when it has none).
vjson::Value lessonContent(const vjson::Value &answer);

struct StartedSession {
    std::optional<QString> sessionId; // none: the session cannot take messages
    std::optional<QString> firstMessage; // ai_message, else initial_message
};
// The start answer; a TutorFailure with its message ("Failed to start session") unless it succeeded.
StartedSession startedSession(const vjson::Value &answer);

struct Reply {
    bool ok = false; // false: the screen apologizes
    QString aiMessage;
    bool shouldComplete = false;
};
Reply reply(const vjson::Value &answer);

} // namespace tutor_answers

namespace tutor_api {
// The topic's lesson content as received: the client never reads it, only hands it back to the
// server when a session starts on it.
struct Lesson {
    vjson::Value content;
};
// The topic's lesson content (see lessonContent).
QCoro::Task<Lesson> fetchLesson(qint64 nodeId);
// Starts a session on the lesson; logs the answer.
QCoro::Task<tutor_answers::StartedSession> start(qint64 nodeId, Lesson lesson);
// Sends one message; logs the answer.
QCoro::Task<tutor_answers::Reply> send(std::optional<QString> sessionId, QString text);
} // namespace tutor_api
