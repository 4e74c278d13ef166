/*
 * Loads the topic catalogue, then answers searches and filters over it from memory. An answer
 * passes from extractCatalogue() to setTopics(), which stores the topics with lower-case copies of
 * their titles and categories at the same positions. Changes to the topics, the query or the
 * filters drop the cached result, and filteredIndexes() computes it again at the next read. The
 * filtered list and the grade groups are both built from those indexes. Listeners hear of loads
 * through the load state, and of query and filter changes directly.
 */
#include "features/catalogue/providers/topics_provider.h"

#include "core/config/app_config.h"
#include "core/services/api_refusal.h"
#include "core/session/auth_provider.h"
#include "core/state/session_scope.h"

#include <QSet>

#include <algorithm>

using namespace vjson;

namespace topic_requests {
ApiRequest byGrade(qint64 userId) { return ApiRequest::get(AppConfig::topicsByGradeUrl(userId)); }
} // namespace topic_requests

// The reference is kept as a QPointer, which turns null if the AuthProvider is destroyed first;
// loadAllTopics() checks for that.
TopicsProvider::TopicsProvider(AuthProvider &auth, QObject *parent) : Notifier(parent), m_auth(&auth)
{
    // Screens follow the provider: every step of the load is a change of it.
    connect(&m_load, &Notifier::changed, this, [this] { notifyListeners(); });
}

QList<Topic> TopicsProvider::extractCatalogue(const Value &answer)
{
    if (!answer.is_object())
        throw JsonError(std::string("topics by grade: expected map, got ") + typeName(answer));
    QList<Topic> topics;
    const Value *data = answer.get_object().if_contains("data");
    if (!data || !data->is_object())
        return topics;
    // The set spans all grades, not one list: a topic with id 7 under both "5" and "6" is kept
    // once, in whichever list is read first.
    QSet<qint64> seen;
    for (const auto &grade : data->get_object()) {
        if (!grade.value().is_array())
            continue;
        const Array &list = grade.value().get_array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_object())
                continue;
            Topic topic;
            try {
                topic = Topic::fromJson(list[i].get_object());
            } catch (const JsonError &e) {
                // The position is added to the reader's message, as in "data.5[2]: ...". The index
                // counts the skipped elements too, so it matches the place in the answer. One
                // unreadable topic object fails the whole catalogue, unlike an element that isn't
                // an object.
                throw JsonError("data." + std::string(grade.key()) + "[" + std::to_string(i) + "]: " + e.what());
            }
            if (seen.contains(topic.nodeId))
                continue;
            seen.insert(topic.nodeId);
            topics.append(std::move(topic));
        }
    }
    return topics;
}

std::optional<QString> TopicsProvider::error() const
{
    return m_load.phase() == LoadState::Phase::failed ? std::optional(m_load.error()) : std::nullopt;
}

QCoro::Task<void> TopicsProvider::loadAllTopics()
{
    // Without a signed-in user no request is sent, and the load state and the topics stay as they
    // are.
    if (!m_auth || !m_auth->user())
        co_return;
    auto apply = [this](Value answer) {
        api_refusal::throwIfRefused(answer); // a refusal is not "no results"
        setTopics(extractCatalogue(answer));
        return true; // "no results" is the screen's call: it depends on the filter
    };
    // Named, not a temporary of the awaited expression: g++ 12 destroys such temporaries twice.
    QCoro::Task<bool> loading = m_load.run(sendRequest(topic_requests::byGrade(m_auth->user()->id)), std::move(apply));
    co_await std::move(loading);
}

void TopicsProvider::setTopics(QList<Topic> topics)
{
    // The topics and both lower-case lists must be replaced together, because filteredIndexes()
    // reads all three with one index. This method doesn't notify; its callers rely on the load
    // state's change for that.
    m_allTopics = std::move(topics);
    ++m_topicsRevision;
    m_lowerTitles.clear();
    m_lowerCategories.clear();
    m_lowerTitles.reserve(m_allTopics.size());
    m_lowerCategories.reserve(m_allTopics.size());
    for (const Topic &t : std::as_const(m_allTopics)) {
        m_lowerTitles.append(t.title.toLower());
        // A topic without a category still takes a place in the list; leaving it out would shift
        // the later entries onto the wrong topics.
        m_lowerCategories.append(t.category ? std::optional<QString>(t.category->toLower()) : std::nullopt);
    }
    invalidate();
}

void TopicsProvider::replaceTopics(QList<Topic> topics)
{
    // The topics are in place before the load state changes, so listeners woken by that change
    // read the new catalogue.
    setTopics(std::move(topics));
    m_load.setLoaded(true);
}

void TopicsProvider::invalidate() { m_filtered.reset(); }

void TopicsProvider::setSearchQuery(const QString &text)
{
    m_searchQuery = text;
    // The cache is dropped before listeners are told, since they may read the filtered topics
    // during the notification and would get the old result.
    invalidate();
    notifyListeners();
}

void TopicsProvider::setFilters(TopicFilters filters)
{
    m_filters = std::move(filters);
    invalidate();
    notifyListeners();
}

void TopicsProvider::clearFilters()
{
    m_searchQuery.clear();
    m_filters = {};
    invalidate();
    notifyListeners();
}

QList<qint64> TopicsProvider::availableGrades() const
{
    QList<qint64> grades;
    // The grades come from the whole catalogue, not the filtered part, so choosing one grade
    // doesn't take the others off the list.
    for (const Topic &t : m_allTopics)
        grades.append(t.gradeLevel);
    std::sort(grades.begin(), grades.end());
    // std::unique drops equal neighbours only, so the sort has to come first: 5, 3, 5 becomes 3,
    // 5, 5 and then 3, 5.
    grades.erase(std::unique(grades.begin(), grades.end()), grades.end());
    return grades;
}

QStringList TopicsProvider::availableCategories() const
{
    QStringList categories;
    for (const Topic &t : m_allTopics)
        if (t.category)
            categories.append(*t.category);
    // QString's operator< compares UTF-16 code units: upper case before lower case.
    std::sort(categories.begin(), categories.end());
    categories.erase(std::unique(categories.begin(), categories.end()), categories.end());
    return categories;
}

bool TopicsProvider::passes(const Topic &topic, const QString &lowerTitle, const std::optional<QString> &lowerCategory,
                            const QString &lowerQuery, const TopicFilters &filters)
{
    // An empty query lets everything through. Otherwise a match in the title or the category is
    // enough, and a topic without a category can match by its title alone.
    if (!lowerQuery.isEmpty() && !lowerTitle.contains(lowerQuery)
        && !(lowerCategory && lowerCategory->contains(lowerQuery)))
        return false;
    if (filters.grade && topic.gradeLevel != *filters.grade)
        return false;
    // Two optionals are compared here: with a type chosen, a topic without a category counts as
    // different and is left out.
    if (filters.type && topic.category != filters.type)
        return false;
    if (filters.difficulty && topic.difficultyLevel != *filters.difficulty)
        return false;
    return true;
}

const QList<int> &TopicsProvider::filteredIndexes() const
{
    // The result is built at the first read after a change, and later reads reuse it. The returned
    // reference is good only until the query, a filter or the topics change.
    if (!m_filtered) {
        const QString lowerQuery = m_searchQuery.toLower();
        QList<int> out;
        out.reserve(m_allTopics.size());
        for (int i = 0; i < m_allTopics.size(); ++i)
            if (passes(m_allTopics[i], m_lowerTitles[i], m_lowerCategories[i], lowerQuery, m_filters))
                out.append(i);
        m_filtered = std::move(out);
    }
    return *m_filtered;
}

QList<Topic> TopicsProvider::filteredTopics() const
{
    QList<Topic> out;
    for (int i : filteredIndexes())
        out.append(m_allTopics[i]);
    return out;
}

QList<TopicsProvider::GradeGroup> TopicsProvider::groupedByGrade() const
{
    QList<GradeGroup> groups;
    for (int i : filteredIndexes()) {
        const qint64 grade = m_allTopics[i].gradeLevel;
        // The binary search keeps the groups sorted as they grow. Topics of grades 5, 3, 5 at
        // positions 0, 1, 2 first give 5:[0], then 3:[1] goes in before it, and position 2 joins
        // the first group, giving 3:[1] and 5:[0, 2].
        auto it = std::lower_bound(groups.begin(), groups.end(), grade,
                                   [](const GradeGroup &g, qint64 value) { return g.grade < value; });
        if (it == groups.end() || it->grade != grade)
            it = groups.insert(it, GradeGroup{grade, {}});
        it->indexes.append(i);
    }
    return groups;
}
