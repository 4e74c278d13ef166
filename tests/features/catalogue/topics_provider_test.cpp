// The catalogue's state object against a scripted server: the catalogue it keeps, its search and
// filters, and that nothing happens while nobody is signed in.
#include "features/catalogue/providers/topics_provider.h"
#include "support/async.h"
#include "support/signed_provider_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class TopicsProviderTest : public Signed {
protected:
    // A catalogue: one topic listed under two grades, one without a grade, an element that is not a
    // topic and a grade entry that is not a list.
    void loadCatalogue(TopicsProvider &p)
    {
        answer(200, R"j({"success": true, "data": {
            "7": [{"node_id": 1, "title": "Algebra basics", "category": "Algebra", "grade_level": 7, "difficulty_level": 1},
                  {"node_id": 2, "title": "Linear equations", "category": "Equations", "grade_level": 7, "difficulty_level": 2},
                  "not a topic"],
            "5": [{"node_id": 3, "title": "Fractions", "category": "numbers", "grade_level": 5, "difficulty_level": 2},
                  {"node_id": 1, "title": "Algebra basics (again)", "grade_level": 5}],
            "x": {"node_id": 9},
            "1": [{"node_id": 4, "title": "Counting to ten"},
                  {"node_id": 5, "title": "Shapes around us", "category": "", "difficulty_level": 3}]}})j");
        await(p.loadAllTopics());
    }
    static QList<qint64> ids(const QList<Topic> &topics)
    {
        QList<qint64> out;
        for (const Topic &t : topics)
            out.append(t.nodeId);
        return out;
    }
};

TEST_F(TopicsProviderTest, NobodySignedInChangesNothing)
{
    TopicsProvider p(*auth);
    QSignalSpy changed(&p, &Notifier::changed);
    await(p.loadAllTopics());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(TopicsProviderTest, CatalogueKeepsTheFirstPlaceOfEachTopic)
{
    signIn();
    TopicsProvider p(*auth);
    loadCatalogue(p);
    EXPECT_EQ(targets(), (QList<QByteArray>{"/api/users/5/topics-by-grade"}));
    EXPECT_EQ(ids(p.allTopics()), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(p.allTopics()[0].gradeLevel, 7);
    EXPECT_EQ(p.availableGrades(), (QList<qint64>{1, 5, 7}));
    EXPECT_EQ(p.availableCategories(), (QStringList{"", "Algebra", "Equations", "numbers"}));
    QList<qint64> groupOrder;
    for (const auto &g : p.groupedByGrade())
        groupOrder.append(g.grade);
    EXPECT_EQ(groupOrder, (QList<qint64>{1, 5, 7}));

    // An answer that is not a map fails and keeps the catalogue; a "data" of another kind empties it.
    server.clear(); // the last scripted answer would repeat
    answer(200, R"([1, 2])");
    await(p.loadAllTopics());
    EXPECT_TRUE(p.error());
    EXPECT_EQ(p.allTopics().size(), 5);
    server.clear();
    answer(200, R"({"data": [1, 2]})");
    await(p.loadAllTopics());
    EXPECT_FALSE(p.error());
    EXPECT_TRUE(p.allTopics().isEmpty());
}

// An answer with a success status that says "success": false is the server refusing, not an empty
// catalogue: its message is the failure (the screen shows it with Retry) and the topics stay.
TEST_F(TopicsProviderTest, ARefusalIsAFailureWithTheServersMessage)
{
    signIn();
    TopicsProvider p(*auth);
    loadCatalogue(p);
    ASSERT_EQ(p.allTopics().size(), 5);
    server.clear();
    answer(200, R"({"success": false, "message": "Catalogue is being updated"})");
    await(p.loadAllTopics());
    EXPECT_EQ(p.error().value_or(QString()), QStringLiteral("Catalogue is being updated"));
    EXPECT_EQ(p.loadState().phase(), LoadState::Phase::failed);
    EXPECT_EQ(p.allTopics().size(), 5);
}

TEST_F(TopicsProviderTest, SearchAndFilters)
{
    signIn();
    TopicsProvider p(*auth);
    loadCatalogue(p);
    struct Row {
        const char *query;
        TopicFilters filters;
        QList<qint64> expected;
    };
    const Row rows[] = {
        {"", {}, {1, 2, 3, 4, 5}},
        {"ALG", {}, {1}}, // case-insensitive, in the title
        {"equations", {}, {2}}, // title and category both match once
        {"NUMB", {}, {3}}, // only the category holds it
        {"ten", {}, {4}}, // a topic without a category matches by title
        {" ", {}, {1, 2, 4, 5}}, // a blank matches titles with a blank
        {"", {.grade = 7}, {1, 2}},
        {"", {.grade = 1}, {4, 5}}, // no grade: grade 1
        {"", {.difficulty = 2}, {2, 3}},
        {"", {.type = QStringLiteral("algebra")}, {}}, // categories compare exactly
        {"", {.type = QString()}, {5}},
        {"a", {.difficulty = 2, .grade = 7}, {2}},
    };
    for (const Row &r : rows) {
        p.setSearchQuery(QString::fromLatin1(r.query));
        p.setFilters(r.filters);
        EXPECT_EQ(ids(p.filteredTopics()), r.expected) << "query '" << r.query << "'";
    }

    // Each sheet passes only its own filter: choosing a difficulty drops the grade.
    p.setFilters({.grade = 7});
    p.setFilters({.difficulty = 2});
    EXPECT_FALSE(p.grade());
    EXPECT_EQ(p.difficulty().value_or(0), 2);

    // Clear empties the query and every filter.
    p.setSearchQuery(QStringLiteral("alg"));
    p.clearFilters();
    EXPECT_TRUE(p.searchQuery().isEmpty());
    EXPECT_FALSE(p.hasFilter());
    EXPECT_EQ(p.filteredTopics().size(), 5);
}

} // namespace
