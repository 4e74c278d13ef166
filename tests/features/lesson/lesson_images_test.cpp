// A kept lesson's pictures come from the server's own origin only: a redirect elsewhere is not
// followed, and a picture past the size limit is neither kept nor read to its end.
#include "core/config/app_config.h"
#include "core/json/json.h"
#include "core/services/bounded_get.h"
#include "features/lesson/providers/lesson_cache.h"
#include "support/async.h"
#include "support/fake_server.h"
#include "support/wait_until.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A content answer whose one block shows the picture at `src`.
vjson::Value lessonWithPicture(const QString &src)
{
    vjson::Object node;
    node["node_id"] = 7;
    node["title"] = "Pictures";
    vjson::Object block;
    block["content_type"] = "text";
    block["content_html"] = vjson::fromQString(u"<p><img src=\"%1\"></p>"_s.arg(src));
    vjson::Array content;
    content.emplace_back(std::move(block));
    vjson::Object data;
    data["node"] = std::move(node);
    data["content"] = std::move(content);
    vjson::Object body;
    body["success"] = true;
    body["data"] = std::move(data);
    return body;
}

ScriptedResponse picture(QByteArray bytes = QByteArrayLiteral("GIF89a-picture"))
{
    return {200, {{"Content-Type", "image/gif"}}, std::move(bytes)};
}

ScriptedResponse redirectTo(const QString &location) { return {302, {{"Location", location.toUtf8()}}, {}}; }

class LessonImages : public ::testing::Test {
protected:
    void SetUp() override
    {
        lesson_cache::setDirForTesting(dir.filePath(u"lessons"_s));
        ASSERT_TRUE(server.listen());
        ASSERT_TRUE(elsewhere.listen());
        AppConfig::setServerOriginForTesting(server.origin());
    }
    void TearDown() override { lesson_cache::setDirForTesting({}); }

    // Keeps the lesson, fetches its pictures; whether the picture was kept.
    bool keptPicture(const QString &src)
    {
        lesson_cache::store(7, u"en"_s, lessonWithPicture(src));
        bool done = false;
        auto run = [&]() -> QCoro::Task<void> {
            co_await lesson_cache::fetchImages(7, u"en"_s);
            done = true;
        };
        QCoro::Task<void> task = run();
        EXPECT_TRUE(waitUntil([&] { return done; }, 15000)) << "the pictures were still being fetched";
        if (!done)
            return false;
        const std::optional<lesson_cache::Kept> kept = lesson_cache::load(7, u"en"_s);
        return kept && kept->content.blocks.value(0).html.contains(u"data:image/gif;base64,"_s);
    }

    QTemporaryDir dir;
    FakeServer server; // the program's server
    FakeServer elsewhere; // another origin on the same machine
};

} // namespace

TEST_F(LessonImages, RedirectsStayOnTheServersOrigin)
{
    const struct {
        const char *what;
        QList<ScriptedResponse> answers;
        bool kept;
        qsizetype requestsElsewhere;
    } rows[] = {
        {"the picture itself", {picture()}, true, 0},
        {"a redirect on the server's origin", {redirectTo(u"/media/moved.gif"_s), picture()}, true, 0},
        {"a redirect by full address to the same origin",
         {redirectTo(server.origin() + u"/m.gif"_s), picture()},
         true,
         0},
        {"a redirect to another loopback port", {redirectTo(elsewhere.origin() + u"/p.gif"_s)}, false, 0},
        {"a redirect to another host name",
         {redirectTo(u"http://localhost:%1/p.gif"_s.arg(elsewhere.port()))},
         false,
         0},
        {"a redirect on the origin, then away",
         {redirectTo(u"/hop.gif"_s), redirectTo(elsewhere.origin() + u"/p.gif"_s)},
         false,
         0},
        {"redirects without end on the origin", {redirectTo(u"/again.gif"_s)}, false, 0},
    };
    for (const auto &row : rows) {
        server.clear();
        elsewhere.clear();
        for (const ScriptedResponse &answer : row.answers)
            server.enqueue(answer);
        elsewhere.enqueue(picture());
        EXPECT_EQ(keptPicture(u"/media/p.gif"_s), row.kept) << row.what;
        EXPECT_EQ(elsewhere.requests().size(), row.requestsElsewhere) << row.what;
        EXPECT_LE(server.requests().size(), qsizetype(1 + net::kMaxRedirects)) << row.what;
    }
}

TEST_F(LessonImages, APictureTooLargeIsNotReadToItsEnd)
{
    // The answer announces 100 MiB and sends a little: a client that read to the end would wait
    // for the rest until its time-out.
    ScriptedResponse huge = picture(QByteArray(64 * 1024, 'x'));
    huge.announcedLength = 100LL * 1024 * 1024;
    server.enqueue(huge);
    EXPECT_FALSE(keptPicture(u"/media/huge.gif"_s));

    // Past the limit by a byte, announced honestly: not kept either; at the limit, kept.
    server.clear();
    server.enqueue(picture(QByteArray(8 * 1024 * 1024 + 1, 'x')));
    EXPECT_FALSE(keptPicture(u"/media/big.gif"_s));
    server.clear();
    server.enqueue(picture(QByteArray(8 * 1024 * 1024, 'x')));
    EXPECT_TRUE(keptPicture(u"/media/limit.gif"_s));
}
