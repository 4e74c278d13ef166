#pragma once
// The languages the server offers for the preferred-language choice, and the student's profile
// update. One instance for the program, created with the session.
#include "core/json/json.h"
#include "core/state/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class AuthProvider;

struct Language {
    QString shortCode;
    QString englishName;
    QString originalName;

    // A present value that is not a text fails with vjson::JsonError.
    static Language fromJson(const vjson::Object &json);
    // "English (Original)", empty parts included.
    QString label() const { return englishName + QStringLiteral(" (") + originalName + u')'; }
    bool operator==(const Language &) const = default;
};

// The body's `data`, or the body itself when it has none; must be a list of objects.
QList<Language> parseLanguages(const vjson::Value &body);

class ProfileProvider : public Notifier {
    Q_OBJECT
public:
    explicit ProfileProvider(AuthProvider &auth, QObject *parent = nullptr);

    const QList<Language> &languages() const { return m_languages; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &error() const { return m_error; }

    QCoro::Task<void> loadLanguages();
    // Absent grade or language: the user's current one is sent. False at once without a user.
    QCoro::Task<bool> updateProfile(QString firstName, QString lastName, std::optional<qint64> gradeLevel,
                                    std::optional<QString> languageCode);

    // The program's instance: registered with the running program's registry on first use, so
    // the application needs no line of its own for it. Null before a session state exists.
    static ProfileProvider *instance();

private:
    AuthProvider &m_auth;
    QList<Language> m_languages;
    bool m_isLoading = false;
    std::optional<QString> m_error;
};
