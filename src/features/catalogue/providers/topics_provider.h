#pragma once
// The topic catalogue: every topic the server offers the signed-in user, without duplicates, with a
// search text and three filters (grade, difficulty, category). One object for the whole run, made
// with the session state; the search and filters survive leaving the catalogue.
//
// Filtering runs on every keystroke over the whole catalogue (thousands of topics), so the lower-case
// forms of titles and categories are made once per load and the result is kept until the query,
// a filter or the topics change.
#include "core/models/dashboard_model.h"
#include "core/services/api_request.h"
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class AuthProvider;

namespace topic_requests {
// The topics the server offers the user, by grade.
ApiRequest byGrade(qint64 userId);
} // namespace topic_requests

struct TopicFilters {
    std::optional<qint64> difficulty;
    std::optional<qint64> grade;
    std::optional<QString> type;
};

class TopicsProvider : public Notifier {
    Q_OBJECT
public:
    explicit TopicsProvider(AuthProvider &auth, QObject *parent = nullptr);

    // Belongs to the signed-in user: lives in the session scope (provider<T>()).
    static constexpr bool kPerUser = true;

    const QList<Topic> &allTopics() const { return m_allTopics; }
    // Reads of loadState(): the catalogue load runs, or failed with this text.
    bool isLoading() const { return m_load.isLoading(); }
    std::optional<QString> error() const;
    // Grows by one whenever allTopics is replaced.
    quint64 topicsRevision() const { return m_topicsRevision; }
    const QString &searchQuery() const { return m_searchQuery; }
    const std::optional<qint64> &grade() const { return m_filters.grade; }
    const std::optional<QString> &type() const { return m_filters.type; }
    const std::optional<qint64> &difficulty() const { return m_filters.difficulty; }
    bool hasFilter() const { return m_filters.grade || m_filters.type || m_filters.difficulty; }

    // Distinct grades, ascending; distinct categories present (empty text included), in code-unit order.
    QList<qint64> availableGrades() const;
    QStringList availableCategories() const;

    // Positions in allTopics() of the topics that pass the search and the filters, in catalogue order.
    const QList<int> &filteredIndexes() const;
    QList<Topic> filteredTopics() const;

    struct GradeGroup {
        qint64 grade = 0;
        QList<int> indexes; // into allTopics()
    };
    // The filtered topics by grade, grades ascending, each in filtered order.
    QList<GradeGroup> groupedByGrade() const;

    // The catalogue load as a LoadState, for the result area's StateView.
    LoadState &loadState() { return m_load; }

    QCoro::Task<void> loadAllTopics();
    // As typed: no trimming.
    void setSearchQuery(const QString &text);
    // Sets all three filters at once; those not given become none.
    void setFilters(TopicFilters filters);
    void clearFilters();

    // The catalogue in an answer of topics by grade: "data" must be a map of lists of topic objects
    // (other values and elements are skipped); a topic listed twice keeps its first place. A "data"
    // missing or of another type is an empty catalogue; an answer that is not a map fails.
    static QList<Topic> extractCatalogue(const vjson::Value &answer);
    // Whether one topic passes (lower-case forms given).
    static bool passes(const Topic &topic, const QString &lowerTitle, const std::optional<QString> &lowerCategory,
                       const QString &lowerQuery, const TopicFilters &filters);

    // Replaces the catalogue with topics read by other means (a test, a benchmark); notifies.
    void replaceTopics(QList<Topic> topics);

private:
    void setTopics(QList<Topic> topics);
    void invalidate();

    QPointer<AuthProvider> m_auth;
    QList<Topic> m_allTopics;
    quint64 m_topicsRevision = 0;
    QStringList m_lowerTitles;
    QList<std::optional<QString>> m_lowerCategories;
    QString m_searchQuery;
    TopicFilters m_filters;
    LoadState m_load;
    mutable std::optional<QList<int>> m_filtered;
};
