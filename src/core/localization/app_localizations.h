#pragma once
// The interface texts in one language. Screens ask the current object for a text by key: a key the
// language lacks shows in English, and a key no language holds shows as the bare key, so a missing
// text is visible instead of blank. Placeholders such as "{name}" come back unchanged; fill() puts
// the values in.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <utility>

class QLocale;

class AppLocalizations {
public:
    using Values = std::initializer_list<std::pair<QStringView, QString>>;

    // Any code is accepted; one that is not a supported language gives the English texts, left to right.
    explicit AppLocalizations(QString languageCode = QStringLiteral("en"));

    QString get(QStringView key) const;
    // get() with its placeholders replaced: format(u"welcome_name", {{u"name", fullName}}).
    QString format(QStringView key, Values values) const { return fill(get(key), values); }

    // The code this object was made for, as given.
    const QString &languageCode() const { return m_languageCode; }
    bool isRightToLeft() const { return m_rightToLeft; }
    Qt::LayoutDirection layoutDirection() const { return m_rightToLeft ? Qt::RightToLeft : Qt::LeftToRight; }

    // en, ru, ky, ur, fa: the order the language pickers list them in.
    static QStringList supportedLanguages();
    // The supported code a language code or locale name stands for ("ru-KG" and "ru_KG" give "ru",
    // "RU" gives "ru"); empty when it names none of the five languages.
    static QString canonicalLanguageCode(QStringView code);
    static bool isSupported(QStringView code) { return !canonicalLanguageCode(code).isEmpty(); }
    // Only the language counts; country and script are ignored.
    static bool isSupported(const QLocale &locale);

    // Replaces each "{name}" whose name is given; unknown placeholders and stray braces stay as they
    // are, and a value is never scanned again, so a value that itself contains "{n}" is kept verbatim.
    // Once right-to-left letters are in play (in the text or in a value), each value is wrapped in a
    // bidi isolate so that a Latin name in a Persian sentence, or an Urdu title in an English one,
    // keeps its own order and does not drag the punctuation around it; all-left-to-right texts, and
    // values without letters (numbers), come back without invisible marks.
    static QString fill(QStringView text, Values values);

    // A counted phrase: the form of `key` that the language's plural rules pick for n, with "{count}"
    // set to n and the other placeholders filled from `values`. plural(u"topics_count", 5) gives
    // "5 Topics" in English and "5 тем" in Russian. A form the language lacks falls back to its
    // "other" form, then to English; a key no language holds comes back as the bare key.
    QString plural(QStringView key, qint64 n, Values values = {}) const;
    // The plural category ("one", "few", "many" or "other") of a whole number in a language code;
    // any unsupported code follows English.
    static QStringView pluralCategory(QStringView languageCode, qint64 n);

    // The locale of the interface language, for dates, day and month names and sorting: never the
    // system locale.
    QLocale locale() const;
    // A language's own name for itself ("Русский" for ru), the same in every interface language; the
    // code itself for a language the program does not speak.
    static QString nativeLanguageName(QStringView code);

    // The one object the running program's screens read. The application root sets it from the
    // settings whenever the language changes; it starts as English.
    static const AppLocalizations &current();
    static void setCurrentLanguage(QString languageCode);

    // Named shorthands for the texts most screens use.
    QString about() const { return get(u"about"); }
    QString aiAnalysisSubtitle() const { return get(u"ai_analysis_subtitle"); }
    QString allCourses() const { return get(u"all_courses"); }
    QString appName() const { return get(u"app_name"); }
    QString assignmentDue() const { return get(u"assignment_due"); }
    QString browseAllTopics() const { return get(u"browse_all_topics"); }
    QString cancel() const { return get(u"cancel"); }
    QString complete() const { return get(u"complete"); }
    QString confirmPassword() const { return get(u"confirm_password"); }
    QString continueLearning() const { return get(u"continue_learning"); }
    QString courseTopics() const { return get(u"course_nodes"); }
    QString courses() const { return get(u"courses_text"); }
    QString currentProgress() const { return get(u"current_progress"); }
    QString currentTopicsSubtitle() const { return get(u"current_topics_subtitle"); }
    QString difficulty() const { return get(u"difficulty"); }
    QString email() const { return get(u"email"); }
    QString error() const { return get(u"error"); }
    QString firstName() const { return get(u"first_name"); }
    QString grade() const { return get(u"grade_text"); }
    QString gradeLevel() const { return get(u"grade_level"); }
    QString haveAccount() const { return get(u"have_account"); }
    QString language() const { return get(u"language"); }
    QString lastName() const { return get(u"last_name"); }
    QString login() const { return get(u"login"); }
    QString logout() const { return get(u"logout"); }
    QString manageProfile() const { return get(u"manage_profile"); }
    QString mathJourneyText() const { return get(u"math_journey_text"); }
    QString needsCompletion() const { return get(u"needs_completion"); }
    QString needsRefresher() const { return get(u"needs_refresher"); }
    QString needsReview() const { return get(u"needs_review"); }
    QString noAccount() const { return get(u"no_account"); }
    QString noCoursesAvailable() const { return get(u"no_courses"); }
    QString noReadyTopics() const { return get(u"no_ready_topics"); }
    QString noResults() const { return get(u"no_results"); }
    QString noReviewTopics() const { return get(u"no_review_topics"); }
    QString noTestSessions() const { return get(u"no_test_sessions"); }
    QString noTopicsInCourse() const { return get(u"no_nodes_in_course"); }
    QString noTopicsProgress() const { return get(u"no_topics_progress"); }
    QString password() const { return get(u"password"); }
    QString preferredLanguage() const { return get(u"preferred_language"); }
    QString readyToStart() const { return get(u"ready_to_start"); }
    QString readyTopicsSubtitle() const { return get(u"ready_topics_subtitle"); }
    QString recentTestSessions() const { return get(u"recent_test_sessions"); }
    QString refresh() const { return get(u"refresh_text"); }
    // "register" is a reserved word in C++.
    QString registerLabel() const { return get(u"register"); }
    QString retry() const { return get(u"retry"); }
    QString reviewPractice() const { return get(u"review_practice"); }
    QString reviewTopicsSubtitle() const { return get(u"review_topics_subtitle"); }
    QString save() const { return get(u"save"); }
    QString search() const { return get(u"search"); }
    QString settings() const { return get(u"settings"); }
    QString student() const { return get(u"student_text"); }
    QString testSessionsSubtitle() const { return get(u"test_sessions_subtitle"); }
    QString topics() const { return get(u"nodes_count"); }
    QString username() const { return get(u"username"); }
    QString version() const { return get(u"version"); }
    QString welcomeBack() const { return get(u"welcome_back"); }

private:
    QString m_languageCode;
    int m_language = 0; // index into the supported languages; 0 is English
    bool m_rightToLeft = false;
};
