// The bookmarks' request builders and the readers of the list answer, without a server.
#include "features/bookmarks/providers/bookmarks_data.h"

#include "support/request_line.h"

#include <gtest/gtest.h>

using namespace bookmark_answers;

TEST(BookmarkRequests, AddressesAndMethods)
{
    EXPECT_EQ(requestLine(bookmark_requests::list()), "GET /bookmarks");
    EXPECT_EQ(requestLine(bookmark_requests::remove(17)), "DELETE /bookmarks/17");
}

TEST(BookmarkAnswers, ReadList)
{
    // Entries are counted whatever their kind, so an object, a number and a null make 3. A missing
    // data key or a bare array reads as an empty list, whereas data that is present but not a list
    // must throw.
    const struct {
        const char *answer;
        int size; // -1: an error naming the kind received
    } rows[]
        = {{R"({"data": [{"bookmark_id": 1}, 2, null]})", 3}, {R"({"data": []})", 0},     {R"({})", 0}, {R"([])", 0},
           {R"({"data": {"bookmark_id": 1}})", -1},           {R"({"data": "none"})", -1}};
    for (const auto &r : rows) {
        const vjson::Value answer = vjson::parse(r.answer);
        if (r.size < 0)
            EXPECT_THROW(readList(answer), vjson::JsonError) << r.answer;
        else
            EXPECT_EQ(readList(answer).size(), r.size) << r.answer;
    }
}

TEST(BookmarkAnswers, CardTexts)
{
    // A missing or null title falls back to Topic, and numbers are read as text. The subtitle
    // joins what is there, so Math alone has no bullet, but an empty grade_level counts as present
    // and leaves the word Grade with a space after it.
    const struct {
        const char *bookmark;
        const char *title, *subtitle, *notes;
    } rows[] = {
        {R"({"node_title": "Fractions", "category": "Math", "grade_level": 5, "notes": "again"})", "Fractions",
         "Math • Grade 5", "again"},
        {R"({"node_title": 12})", "12", "", ""},
        {R"({"category": "Math", "notes": null})", "Topic", "Math", ""},
        {R"("not an object")", "Topic", "", ""},
        {R"({"node_title": null, "category": 7, "grade_level": ""})", "Topic", "7 • Grade ", ""},
    };
    for (const auto &r : rows) {
        // The word for the grade comes from the caller, not from the bookmark.
        const CardText t = cardText(readBookmark(vjson::parse(r.bookmark)), QStringLiteral("Grade"));
        EXPECT_EQ(t.title, QString::fromUtf8(r.title)) << r.bookmark;
        EXPECT_EQ(t.subtitle, QString::fromUtf8(r.subtitle)) << r.bookmark;
        EXPECT_EQ(t.notes, QString::fromUtf8(r.notes)) << r.bookmark;
    }
}
