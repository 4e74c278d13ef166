// The lesson page builder and the content answer's checks.
#include "features/lesson/screens/topic_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds small JSON literals to topic_page and checks the page text, the record that the page is
// built from, and the errors thrown for bad input. Two paths lead in. build() takes the node and
// the block list apart, reads them with readContent() and passes the record on to
// buildHtmlDocument(), while the answer checks hand a whole body to parse(), which also looks at
// success and data. The tests share no state, so their order does not matter.
vjson::Object obj(std::string_view json) { return vjson::parse(json).as_object(); }
vjson::Array arr(std::string_view json) { return vjson::parse(json).as_array(); }

// Enters below parse(), so the literals need no success or data around them. The origin is given
// without a trailing slash, while the base href is expected to end in one, so the builder adds it.
// A wrongly typed block throws in readContent(), before any HTML is made.
QString build(std::string_view node, std::string_view blocks, const QString &lang = QStringLiteral("en"))
{
    return topic_page::buildHtmlDocument(topic_page::readContent(obj(node), arr(blocks)), lang,
                                         u"https://platform.example");
}

// The pieces are plain substrings, matched anywhere in the page and in no order; the bit of markup
// around a value is what ties it to its place.
struct BuildRow {
    const char *name;
    const char *node;
    const char *blocks;
    const char *lang;
    std::vector<const char *> present;
    std::vector<const char *> absent;
};

} // namespace

TEST(TopicPage, BuildsThePagePieceByPiece)
{
    // A block without content_type counts as the explanation, so in the second row the last block
    // of the input fills the first, active pane. With no explanation block that pane shows the
    // no-content text, but an explanation block without html leaves it empty.
    const std::vector<BuildRow> rows = {
        {"null content: the explanation pane says so, no other tab",
         R"({"title":"Sets"})",
         "[]",
         "en",
         {"<p>No content available.</p>", "data-tab=\"explanation\">Explanation<"},
         {"data-tab=\"examples\"", "data-tab=\"common_misconceptions\"", "id=\"examples\""}},
        {"all three blocks: three tabs, only the explanation pane active",
         R"({"title":"Sets"})",
         R"([{"content_type":"common_misconceptions","content_html":"<p>M</p>"},{"content_type":"examples","content_html":"<p>E</p>"},{"content_html":"<p>X</p>"}])",
         "en",
         {"<div class=\"tab-pane active\" id=\"explanation\">\n<p>X</p>",
          "<div class=\"tab-pane\" id=\"examples\">\n<p>E</p>",
          "<div class=\"tab-pane\" id=\"common_misconceptions\">\n<p>M</p>", ">Common Mistakes</button>"},
         {"No content available."}},
        {"an explanation without html is an empty pane, not the no-content paragraph",
         R"({"title":"Sets"})",
         R"([{"content_type":"explanation"}])",
         "en",
         {"id=\"explanation\">\n\n</div>"},
         {"No content available."}},
        {"later block of a type replaces the earlier; unknown types are ignored",
         R"({})",
         R"([{"content_html":"<p>old</p>"},{"content_type":"explanation","content_html":"<p>new</p>"},{"content_type":"video","content_html":"<p>V</p>"}])",
         "en",
         {"<p>new</p>", "<title>Topic - Velmora</title>"},
         {"<p>old</p>", "<p>V</p>"}},
        {"missing numbers show 0; present ones as they come",
         R"({"title":"T","category":"Algebra","difficulty_level":2.5})",
         "[]",
         "en",
         {"fa-layer-group\"></i> Algebra<", "fa-graduation-cap\"></i> Grade 0<", "fa-signal\"></i> Level 2.5<"},
         {}},
        {"Russian labels",
         R"({"grade_level":7})",
         "[]",
         "ru",
         {"<html lang=\"ru\">", "Класс 7", "Уровень 0", ">Объяснение<", "Контент недоступен."},
         {"Grade"}},
        {"Kyrgyz labels",
         R"({})",
         R"([{"content_type":"examples","content_html":""}])",
         "ky",
         {"Деңгээл 0", ">Мисалдар<", "Контент жок."},
         {}},
        {"Persian labels, with the joiner-free space in Examples",
         R"({})",
         R"([{"content_type":"examples","content_html":""},{"content_type":"common_misconceptions","content_html":""}])",
         "fa",
         {"پایه 0", ">توضیح<", ">مثال\u200Cها<", ">اشتباهات رایج<", "محتوایی موجود نیست."},
         {}},
        {"Urdu labels",
         R"({})",
         "[]",
         "ur",
         {"<html lang=\"ur\">", "جماعت 0", "کوئی مواد دستیاب نہیں۔"},
         {"Grade", "No content available."}},
        {"plain-text values are escaped; content blocks stay HTML",
         R"({"title":"Sets: A<B <script>alert(1)</script>","category":"R&D \"x\"","grade_level":"<b>9</b>"})",
         R"j([{"content_html":"<b>bold</b> \\(a<b\\)"}])j",
         "en",
         {"<title>Sets: A&lt;B &lt;script&gt;alert(1)&lt;/script&gt; - Velmora</title>",
          "<h1 class=\"topic-title\">Sets: A&lt;B &lt;script&gt;alert(1)&lt;/script&gt;</h1>",
          "</i> R&amp;D &quot;x&quot;<", "Grade &lt;b&gt;9&lt;/b&gt;<", "<b>bold</b> \\(a<b\\)"},
         {"<script>alert(1)", "<b>9</b>"}},
    };
    // The literals hold Cyrillic and Arabic-script text, so each goes through fromUtf8 before the
    // search. A failed expectation does not stop the loop: one run reports all the bad pieces,
    // with the row's name in the trace.
    for (const BuildRow &row : rows) {
        SCOPED_TRACE(row.name);
        const QString html = build(row.node, row.blocks, QString::fromUtf8(row.lang));
        for (const char *s : row.present)
            EXPECT_TRUE(html.contains(QString::fromUtf8(s))) << s;
        // The other half of the escaping check: a page holding both the escaped and the raw title
        // would still satisfy the present list.
        for (const char *s : row.absent)
            EXPECT_FALSE(html.contains(QString::fromUtf8(s))) << s;
    }
}

TEST(TopicPage, HeadAndScriptsComeInOrder)
{
    // No explanation block is given, yet its tab is expected ahead of the other two: that tab does
    // not depend on the blocks.
    const QString html = build(
        R"({"title":"Sets"})",
        R"([{"content_type":"examples","content_html":"<p>E</p>"},{"content_type":"common_misconceptions","content_html":"<p>M</p>"}])");
    const char *order[] = {"<!DOCTYPE html>",
                           "<meta charset=\"UTF-8\">",
                           "name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"",
                           "<title>Sets - Velmora</title>",
                           "<base href=\"https://platform.example/\">",
                           "bootstrap@5.3.0/dist/css/bootstrap.min.css",
                           "fontawesome-free@6.4.0/css/all.min.css",
                           "family=Inter:wght@300;400;500;600;700&amp;display=swap",
                           "jsxgraph@1.8.0/distrib/jsxgraph.css",
                           "href=\"css/topic-viewer.css\"",
                           "href=\"css/voltaria.css\"",
                           "<style>",
                           "<div class=\"header\">",
                           "class=\"tab-navigation\"",
                           "data-tab=\"explanation\"",
                           "data-tab=\"examples\"",
                           "data-tab=\"common_misconceptions\"",
                           "class=\"tab-content\"",
                           "bootstrap@5.3.0/dist/js/bootstrap.bundle.min.js",
                           "window.MathJax",
                           "async src=\"https://cdn.jsdelivr.net/npm/mathjax@3.2.2/es5/tex-svg.js\"",
                           "jsxgraph@1.8.0/distrib/jsxgraphcore.js",
                           "three@0.128.0/build/three.min.js",
                           "chart.js@4.4.1/dist/chart.umd.js",
                           "babylonjs@",
                           "cytoscape@3.28.1/dist/cytoscape.min.js",
                           "src=\"js/voltaria-components.js\"",
                           "src=\"js/voltaria-main.js\"",
                           "src=\"js/object-loader.js\"",
                           "Topic viewer loaded successfully",
                           "</html>"};
    // Starting at -1 makes the first search begin at index 0 and lets a match there count as
    // progress.
    qsizetype at = -1;
    for (const char *piece : order) {
        // Only the starts are ordered: the search resumes one character after the start of the
        // previous piece, not after its end.
        const qsizetype next = html.indexOf(QString::fromUtf8(piece), at + 1);
        EXPECT_GT(next, at) << piece;
        // A missing piece gives -1, which fails the check above; max() then keeps the last good
        // position. With at on 500 and a miss, it stays 500, so the following pieces are still
        // searched from there and not from the top.
        at = std::max(at, next);
    }
    // Four backslashes in this literal are two in the page, which its script reads as one, so
    // MathJax gets a single backslash and a parenthesis as the delimiter.
    EXPECT_TRUE(html.contains(QStringLiteral("inlineMath: [['\\\\(', '\\\\)'], ['$', '$']]")));
    EXPECT_TRUE(html.contains(QStringLiteral("fontCache: 'global'")));
    // Building the same answer twice gives the same text (the web view then loads nothing).
    EXPECT_EQ(
        html,
        build(
            R"({"title":"Sets"})",
            R"([{"content_type":"examples","content_html":"<p>E</p>"},{"content_type":"common_misconceptions","content_html":"<p>M</p>"}])"));
}

TEST(TopicPage, ContentAnswerChecks)
{
    struct Row {
        const char *body;
        // Looked for inside what(), so a row can give just the name of the key at fault.
        const char *error; // empty: accepted
    };
    // success must be the boolean true: the string form is refused, with a general text since no
    // message came along. Missing and null data give the same error. A null content reads as no
    // blocks, but an object in its place is an error.
    const Row rows[] = {
        {R"([1])", "Exception: Invalid response format"},
        {R"({"success":false,"message":"Not found"})", "Exception: Not found"},
        {R"({"success":"true","data":{"node":{}}})", "Exception: Failed to load content"},
        {R"({"success":true})", "Exception: No data in response"},
        {R"({"success":true,"data":null})", "Exception: No data in response"},
        {R"({"success":true,"data":{"content":[]}})", "node"},
        {R"({"success":true,"data":{"node":{"title":5}}})", "title"},
        {R"({"success":true,"data":{"node":{},"content":{}}})", "content"},
        {R"({"success":true,"data":{"node":{"title":"Sets"},"content":null}})", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.body);
        try {
            const topic_page::Content c = topic_page::parse(vjson::parse(row.body));
            // Fails a row that expected an error but was accepted.
            EXPECT_STREQ(row.error, "");
            // These values are fixed because just one row, the last, is meant to get here.
            EXPECT_EQ(c.title, QStringLiteral("Sets"));
            EXPECT_TRUE(c.blocks.empty());
        } catch (const std::exception &e) {
            // Every string contains the empty one, so without this line a throw for the accepted
            // row would pass the check below.
            EXPECT_NE(std::string_view(row.error), "");
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(row.error))) << e.what();
        }
    }
    // A wrongly typed block fails the reading rather than showing half a page.
    EXPECT_THROW(build("{}", R"([{"content_type":"examples","content_html":7}])"), vjson::JsonError);
    // An element that is not an object at all fails in the same way as a wrongly typed field.
    EXPECT_THROW(build("{}", R"(["x"])"), vjson::JsonError);
}

TEST(TopicPage, ContentIsReadOnceIntoTheRecord)
{
    struct Row {
        const char *node;
        const char *blocks;
        // Grade and difficulty are text in the record, whether the JSON held a number or a string.
        const char *title, *category, *grade, *difficulty;
        const char *read; // "type=html;..." in order
    };
    // An empty node gets the title Topic and 0 for both numbers, but an empty category. The record
    // keeps what the page later drops or changes: both examples blocks stay, in order, the unknown
    // video type stays, and A<B is still raw, so merging, filtering and escaping belong to
    // buildHtmlDocument().
    const Row rows[] = {
        {"{}", "[]", "Topic", "", "0", "0", ""},
        {R"({"title":"Sets","category":"Algebra","grade_level":7,"difficulty_level":2.5})",
         R"([{"content_html":"<p>X</p>"},{"content_type":"examples"},)"
         R"({"content_type":"examples","content_html":"<p>E</p>"}])",
         "Sets", "Algebra", "7", "2.5", "explanation=<p>X</p>;examples=;examples=<p>E</p>"},
        {R"({"title":"A<B","grade_level":"<b>9</b>","difficulty_level":"hard"})",
         R"([{"content_type":"video","content_html":"<p>V</p>"}])", "A<B", "", "<b>9</b>", "hard", "video=<p>V</p>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.node);
        const topic_page::Content c = topic_page::readContent(obj(row.node), arr(row.blocks));
        EXPECT_EQ(c.title, QString::fromUtf8(row.title));
        EXPECT_EQ(c.category, QString::fromUtf8(row.category));
        EXPECT_EQ(c.grade, QString::fromUtf8(row.grade));
        EXPECT_EQ(c.difficulty, QString::fromUtf8(row.difficulty));
        // Joining the blocks into one string checks their number, order, types and html in a
        // single comparison; no blocks give an empty string.
        QStringList read;
        for (const topic_page::Block &b : c.blocks)
            read << b.type + u'=' + b.html;
        EXPECT_EQ(read.join(u';'), QString::fromUtf8(row.read));
    }
    // Unlike grade_level, category must be a string: a number is refused, not turned into text.
    EXPECT_THROW(topic_page::readContent(obj(R"({"category":5})"), arr("[]")), vjson::JsonError);
    // The whole answer passes through the same reader.
    const topic_page::Content c
        = topic_page::parse(vjson::parse(R"({"success":true,"data":{"node":{"title":"Sets","grade_level":8},)"
                                         R"("content":[{"content_html":"<p>X</p>"}]}})"));
    EXPECT_EQ(c.grade, QStringLiteral("8"));
    // Stops the test here if the count is wrong, since the next lines index the first block.
    ASSERT_EQ(c.blocks.size(), 1);
    EXPECT_EQ(c.blocks[0].type, QStringLiteral("explanation"));
    EXPECT_EQ(c.blocks[0].html, QStringLiteral("<p>X</p>"));
    // The same strictness holds through parse(): a bare number among the blocks throws even though
    // the answer around it is well formed.
    EXPECT_THROW(topic_page::parse(vjson::parse(R"({"success":true,"data":{"node":{},"content":[3]}})")),
                 vjson::JsonError);
}
