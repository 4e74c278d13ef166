#pragma once
#include <QString>

#include <exception>

// The one error of server access. Its text form is the message alone, so a screen that shows a
// caught error shows exactly what the client or the server said. Beside the text it says whether
// the server answered at all and with which HTTP status, for callers whose fallback depends on it
// (a saved copy stands in for a server that is away, never for one that refused).
class ApiException : public std::exception {
public:
    // `httpStatus` is the status of the server's answer; 0 when there was none (the server could
    // not be reached, the connection dropped, the time ran out) or the failure is the client's own.
    explicit ApiException(QString message, int httpStatus = 0, bool noAnswer = false)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_httpStatus(httpStatus), m_noAnswer(noAnswer)
    {}
    // A failure that says nothing about the server's answer: none came.
    static ApiException withoutAnswer(QString message) { return ApiException(std::move(message), 0, true); }

    const QString &message() const noexcept { return m_message; }
    QString toString() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    int httpStatus() const noexcept { return m_httpStatus; }
    // No answer came from the server, or it failed on its side (5xx): the request may well succeed
    // later. Any other failure (a 4xx refusal, an unreadable answer) is the answer itself.
    bool serverUnavailable() const noexcept { return m_noAnswer || m_httpStatus >= 500; }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_httpStatus = 0;
    bool m_noAnswer = false;
};
