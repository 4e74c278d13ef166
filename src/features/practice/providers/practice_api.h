#pragma once
// The practice test's requests: the topic's questions and each answer's check, with the answers
// read into the records of practice_question.h. The screen keeps the test; everything that goes to
// or comes from the server passes through here.
#include "core/json/json.h"
#include "core/models/practice_question.h"
#include "core/services/api_request.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace practice_requests {
// Up to `limit` questions of the topic's pool.
ApiRequest questions(qint64 nodeId, int limit);
// A chosen option ({"selected_answer_id": ...}) or a typed answer ({"user_answer_text": ...}),
// then the session and the seconds the question took.
ApiRequest answer(const practice::Question &question, const practice::AnswerOption *chosen, const QString &typed,
                  const std::optional<QString> &sessionUuid, qint64 responseSeconds);
} // namespace practice_requests

namespace practice_api {
// Loads the questions; logs the answer and a failure.
QCoro::Task<practice::LoadedTest> load(qint64 nodeId, int limit);
// Sends one answer; logs the answer. nullopt: the answer was refused.
QCoro::Task<std::optional<practice::Verdict>> submit(practice::Question question,
                                                     std::optional<practice::AnswerOption> chosen, QString typed,
                                                     std::optional<QString> sessionUuid, qint64 responseSeconds);
} // namespace practice_api
