#pragma once
#include <QString>

#include <exception>

// The one error of server access. Its text form is the message alone, so a screen that shows a
// caught error shows exactly what the client or the server said.
class ApiException : public std::exception {
public:
    explicit ApiException(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    QString toString() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
