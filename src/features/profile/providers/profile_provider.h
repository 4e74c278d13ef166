#pragma once
// The languages the server offers for the preferred-language choice (the platform's, kept for the
// whole run), and the student's profile update (the signed-in user's).
#include "core/json/json.h"
#include "core/services/api_request.h"
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class AuthProvider;

namespace profile_requests {
ApiRequest languages();
// The whole form, keys in this order: first_name, last_name, grade_level, language_code.
ApiRequest update(const QString &firstName, const QString &lastName, qint64 gradeLevel, const QString &languageCode);
} // namespace profile_requests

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

// The platform's languages: the same for every user, so the settings can offer them before anyone
// signs in.
class LanguageCatalog : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;
    static constexpr bool kPerComputer = true;

    const QList<Language> &languages() const { return m_languages; }
    // Loads the list; a failure keeps the previous one and reaches the caller.
    QCoro::Task<void> load();

private:
    QList<Language> m_languages;
};

class ProfileProvider : public Notifier {
    Q_OBJECT
public:
    explicit ProfileProvider(AuthProvider &auth, QObject *parent = nullptr);

    // The platform's languages (LanguageCatalog); a failed load sets error().
    const QList<Language> &languages() const;
    // Reads of the two load states: the update runs; the text of the failed update, else of the
    // failed language list.
    bool isLoading() const { return m_updateState.isLoading(); }
    std::optional<QString> error() const;
    LoadState &updateState() { return m_updateState; }
    LoadState &languagesState() { return m_languagesState; }

    QCoro::Task<void> loadLanguages();
    // Absent grade or language: the user's current one is sent. False at once without a user.
    QCoro::Task<bool> updateProfile(QString firstName, QString lastName, std::optional<qint64> gradeLevel,
                                    std::optional<QString> languageCode);

    // Belongs to the signed-in user: lives in the session scope (provider<T>()).
    static constexpr bool kPerUser = true;

private:
    AuthProvider &m_auth;
    LoadState m_updateState;
    LoadState m_languagesState;
};
