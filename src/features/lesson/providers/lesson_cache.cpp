/*
 * Keeps lessons on disk, each as a JSON record plus numbered image files, and answers from them
 * when the server is unavailable. A new answer is parsed first, then store() strips it and writes
 * it with an empty image list; fetchImages() reads that record back, downloads its same-origin
 * pictures and rewrites it with the list filled. load() goes the other way and puts the pictures
 * into the HTML as data addresses. The folder and the size limit are process-wide settings read at
 * call time, and trim() follows each write of a record. A record that does not parse counts as not
 * kept.
 */
#include "features/lesson/providers/lesson_cache.h"

#include "core/config/app_config.h"
#include "core/logging/log_categories.h"
#include "core/platform/private_files.h"
#include "core/services/api_exception.h"
#include "core/services/bounded_get.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>

namespace lesson_cache {

namespace {

constexpr int kFormat = 1;
constexpr qint64 kMaxImageBytes = 8LL * 1024 * 1024;
// readRecord() compares with >, so a record of exactly 16777216 bytes is still read. A larger file
// counts as not kept, but it stays in the folder and in the total that trim() works from.
constexpr qint64 kMaxRecordBytes = 16LL * 1024 * 1024;

// Returns a reference so that setDirForTesting() can assign through it; while the string is empty,
// dir() uses the cache location.
QString &dirOverride()
{
    static QString d;
    return d;
}

qint64 &limit()
{
    static qint64 l = kDefaultLimitBytes;
    return l;
}

// One lesson's files share a name made from where it comes from, its topic and its language: no id
// forms a path.
QString baseName(qint64 nodeId, const QString &language)
{
    // The newlines keep the three parts from running into each other. The SHA-256 hash gives 64
    // hex digits and the first 32 are used, so the name holds neither a dot nor a dash, which
    // trim() relies on when it cuts file names at those characters.
    const QByteArray key
        = AppConfig::serverOrigin().toUtf8() + '\n' + language.toUtf8() + '\n' + QByteArray::number(nodeId);
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

QString recordPath(qint64 nodeId, const QString &language)
{
    return dir() + QLatin1Char('/') + baseName(nodeId, language) + QStringLiteral(".json");
}

// QSaveFile writes to a temporary file and replaces the target only on commit(), so a write that
// fails halfway leaves the earlier copy as it was. A short write counts as a failure too. The
// failure is logged and returned, not thrown.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // What a user opened says something about them: the kept lessons are owner-only.
    QSaveFile file(path);
    if (!private_files::openForWriting(file) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcLearning, "[lessons] Could not keep a lesson for offline reading: %s",
                  qPrintable(file.errorString()));
        return false;
    }
    return true;
}

// Gives the record only if it parses as an object with a "body". The checks go no deeper, so
// callers must expect the other keys to be missing or of the wrong type.
std::optional<vjson::Object> readRecord(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() > kMaxRecordBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    try {
        vjson::Value v = vjson::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        // The throw lands in the handler below, so valid JSON of the wrong shape is treated just
        // like broken JSON.
        if (!v.is_object() || !v.as_object().contains("body"))
            throw vjson::JsonError("not a kept lesson");
        return std::move(v.as_object());
    } catch (const std::exception &) {
        qCWarning(lcLearning, "[lessons] A kept lesson could not be read; it is dropped");
        QFile::remove(path);
        return std::nullopt;
    }
}

// The result of writeFile() is not passed on: a lesson that cannot be written is still shown, and
// only the log tells of it.
void writeRecord(const QString &path, const vjson::Object &record)
{
    const std::string text = vjson::serialize(record);
    writeFile(path, QByteArray(text.data(), qsizetype(text.size())));
}

// Removes the lessons saved longest ago (their records and images) until the folder fits.
void trim()
{
    // One lesson's files taken together, so that a record and its images are weighed and removed
    // as a unit.
    struct Lesson {
        QString base;
        QDateTime modified;
        qint64 bytes = 0;
    };
    QHash<QString, Lesson> lessons;
    qint64 total = 0;
    const QFileInfoList files = QDir(dir()).entryInfoList(QDir::Files);
    for (const QFileInfo &f : files) {
        // Both kinds of file name reduce to the same base: "ab12.json" gives "ab12", and
        // "ab12-0.img" gives "ab12-0" at the dot and then "ab12" at the dash.
        const QString base = f.fileName().section(QLatin1Char('.'), 0, 0).section(QLatin1Char('-'), 0, 0);
        Lesson &l = lessons[base];
        l.base = base;
        l.bytes += f.size();
        // The record's time stands for the whole lesson. Reading a lesson does not change it, so
        // the order is by last write and not by last use.
        if (f.suffix() == u"json")
            l.modified = f.lastModified();
        total += f.size();
    }
    if (total <= limit())
        return;
    QList<Lesson> order = lessons.values();
    std::sort(order.begin(), order.end(), [](const Lesson &a, const Lesson &b) { return a.modified < b.modified; });
    // With a limit of 200 MB and 230 MB on disk, lessons of 20, 15 and 40 MB in order of age leave
    // 210, then 195, and the third stays. The newest lesson has no exemption: one that is larger
    // than the limit by itself goes as well.
    for (const Lesson &l : order) {
        if (total <= limit())
            break;
        for (const QFileInfo &f : files)
            if (f.fileName().startsWith(l.base))
                QFile::remove(f.absoluteFilePath());
        total -= l.bytes;
    }
}

// Created at the first image fetch and never deleted, so no destructor runs for it while the
// program's static objects are torn down.
QNetworkAccessManager &network()
{
    // Its own client, with an empty cookie store and no token: images are fetched as anyone would.
    static QNetworkAccessManager *nam = new QNetworkAccessManager;
    return *nam;
}

// A missing key and a value that is not a string both give an empty string, so callers cannot tell
// the two apart.
QString text(const vjson::Object &o, std::string_view key)
{
    const vjson::Value *v = o.if_contains(key);
    return v && v->is_string() ? vjson::toQString(v->get_string()) : QString();
}

} // namespace

QString dir()
{
    if (!dirOverride().isEmpty())
        return dirOverride();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/lessons");
}

void setDirForTesting(const QString &folder) { dirOverride() = folder; }
qint64 limitBytes() { return limit(); }
// Negative limits become 0, which keeps nothing. The new limit removes no files by itself; it
// takes effect at the next trim(), after a store() or a fetchImages().
void setLimitBytes(qint64 bytes) { limit() = std::max<qint64>(0, bytes); }

// Builds a new answer from listed keys instead of deleting unwanted ones, so a field the server
// adds later stays out until it is named here. The result keeps the envelope's shape because
// load() puts it through the same topic_page::parse() as a live answer. "data" must be an object,
// otherwise this throws.
vjson::Value stripped(const vjson::Value &body)
{
    const vjson::Object &root = body.as_object();
    const vjson::Object &data = root.at("data").as_object();
    vjson::Object out;
    // Written as a constant, so only an answer that has already passed topic_page::parse() may
    // come here; a refusal would be turned into a success.
    out["success"] = true;
    vjson::Object keptData;
    if (const vjson::Value *node = data.if_contains("node"); node && node->is_object()) {
        vjson::Object n;
        for (std::string_view key : {"node_id", "title", "category", "grade_level", "difficulty_level"})
            if (const vjson::Value *v = node->as_object().if_contains(key))
                n[key] = *v;
        keptData["node"] = std::move(n);
    } else if (node) {
        // A value of an unexpected type is copied as it is, here and for the blocks below, so
        // parse() judges the kept copy as it would judge the original.
        keptData["node"] = *node;
    }
    if (const vjson::Value *content = data.if_contains("content"); content && content->is_array()) {
        vjson::Array blocks;
        for (const vjson::Value &b : content->as_array()) {
            if (!b.is_object()) {
                blocks.push_back(b);
                continue;
            }
            vjson::Object kept;
            for (std::string_view key : {"content_type", "content_html"})
                if (const vjson::Value *v = b.as_object().if_contains(key))
                    kept[key] = *v;
            blocks.emplace_back(std::move(kept));
        }
        keptData["content"] = std::move(blocks);
    } else if (content) {
        keptData["content"] = *content;
    }
    out["data"] = std::move(keptData);
    return out;
}

QStringList imageSources(const QString &html)
{
    // Group 1 takes the opening quote and \1 asks for the same one at the end; group 2 is the
    // address. An unquoted src is not found. For <img alt="a" src='/p/x.png'> the result is
    // /p/x.png.
    static const QRegularExpression img(QStringLiteral(R"(<img\b[^>]*?\bsrc\s*=\s*(["'])([^"']+)\1)"),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = img.globalMatch(html); it.hasNext();) {
        const QString src = it.next().captured(2).trimmed();
        // Pictures already inside the HTML need no fetching, and a repeated address is listed
        // once. The addresses stay as the HTML writes them, entities included, because load()
        // later searches for that same text.
        if (!src.isEmpty() && !src.startsWith(u"data:") && !out.contains(src))
            out.append(src);
    }
    return out;
}

// Replaces any earlier copy for the same origin, topic and language. The image list starts empty,
// so the pictures of an earlier copy are no longer used until fetchImages() has run for this one.
void store(qint64 nodeId, const QString &language, const vjson::Value &body)
{
    vjson::Object record;
    record["format"] = kFormat;
    // Besides being shown as the time of saving, this value identifies the copy: fetchImages()
    // compares it to see whether the record was replaced while it waited.
    record["saved_at"] = QDateTime::currentMSecsSinceEpoch();
    record["body"] = stripped(body);
    record["images"] = vjson::Array();
    writeRecord(recordPath(nodeId, language), record);
    trim();
}

QCoro::Task<void> fetchImages(qint64 nodeId, QString language)
{
    // The folder as it is now: the images go beside the record they were fetched for.
    const QString folder = dir();
    const QString path = recordPath(nodeId, language);
    std::optional<vjson::Object> record = readRecord(path);
    if (!record)
        co_return;
    // The trailing slash makes relative addresses resolve from the root, as the page's base
    // element does: "img/a.png" and "/img/a.png" lead to the same picture.
    const QUrl origin(AppConfig::serverOrigin() + u'/');
    QStringList sources;
    try {
        const topic_page::Content content = topic_page::parse(record->at("body"));
        for (const topic_page::Block &b : content.blocks)
            for (const QString &src : imageSources(b.html))
                if (!sources.contains(src))
                    sources.append(src);
    } catch (const std::exception &) {
        co_return;
    }
    vjson::Array images;
    int index = 0;
    for (const QString &src : sources) {
        const QUrl url = origin.resolved(QUrl(src));
        // Only the server's own images: nothing is asked of anyone else on the user's behalf.
        if (!net::sameOrigin(url, origin))
            continue;
        // Redirects stay on the origin, and reading stops past the size limit.
        QCoro::Task<net::BoundedReply> fetching = net::boundedGet(network(), url, kMaxImageBytes);
        const net::BoundedReply got = co_await std::move(fetching);
        const QString type = got.contentType;
        // One picture that fails is skipped and the others go on. Its address stays out of the
        // list, so load() leaves that img element as it was.
        if (!got.error.isEmpty() || !type.startsWith(u"image/")) {
            qCDebug(lcLearning, "[lessons] A lesson image was not kept: %s",
                    qPrintable(got.error.isEmpty() ? QStringLiteral("not an image") : got.error));
            continue;
        }
        const QByteArray &bytes = got.body;
        // The number rises only for pictures that arrived, and it rises even if the write then
        // fails, so no two pictures of one run share a name.
        const QString file = baseName(nodeId, language) + u'-' + QString::number(index++) + QStringLiteral(".img");
        if (!writeFile(folder + u'/' + file, bytes))
            continue;
        vjson::Object image;
        // The address as written in the lesson, not the resolved one, since this is the text
        // load() replaces.
        image["src"] = vjson::fromQString(src);
        image["file"] = vjson::fromQString(file);
        // Parameters are cut off: "image/png; charset=binary" becomes "image/png".
        image["type"] = vjson::fromQString(type.section(u';', 0, 0).trimmed());
        images.emplace_back(std::move(image));
    }
    // The record may have been replaced or emptied meanwhile: images join only the copy they
    // were fetched for.
    std::optional<vjson::Object> now = readRecord(path);
    if (!now || now->at("saved_at") != record->at("saved_at"))
        co_return;
    (*now)["images"] = std::move(images);
    // Writes the copy read after the downloads. The images now count towards the folder's size,
    // hence the second trim().
    writeRecord(path, *now);
    trim();
}

// Rebuilds a lesson that needs no server. An exception from any part of the record, such as an
// image entry that is not an object, gives up the whole lesson, while an image file that cannot be
// opened only leaves its address in place.
std::optional<Kept> load(qint64 nodeId, const QString &language)
{
    std::optional<vjson::Object> record = readRecord(recordPath(nodeId, language));
    if (!record)
        return std::nullopt;
    try {
        Kept kept;
        kept.content = topic_page::parse(record->at("body"));
        kept.savedAt = QDateTime::fromMSecsSinceEpoch(record->at("saved_at").to_number<qint64>(), QTimeZone::utc());
        if (const vjson::Value *images = record->if_contains("images"); images && images->is_array()) {
            for (const vjson::Value &i : images->as_array()) {
                const vjson::Object &image = i.as_object();
                // Only the last part of the stored name is used, so "a/b.img" is looked up as
                // "b.img" in the lessons folder.
                QFile file(dir() + u'/' + QFileInfo(text(image, "file")).fileName());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                // The page cannot reach the server: the picture travels inside it.
                const QString data = QStringLiteral("data:") + text(image, "type") + QStringLiteral(";base64,")
                    + QString::fromLatin1(file.readAll().toBase64());
                const QString src = text(image, "src");
                // The quotes are part of the search, so only a whole attribute value matches:
                // "/a.png" is replaced, while "/a.png?v=2" and "/img/a.png" are left alone. Both
                // quote styles are tried because the record does not say which one the HTML used.
                for (topic_page::Block &b : kept.content.blocks) {
                    for (QChar quote : {QChar(u'"'), QChar(u'\'')})
                        b.html.replace(quote + src + quote, quote + data + quote);
                }
            }
        }
        return kept;
    } catch (const std::exception &) {
        qCWarning(lcLearning, "[lessons] A kept lesson could not be read; it is dropped");
        QFile::remove(recordPath(nodeId, language));
        return std::nullopt;
    }
}

std::optional<QDateTime> savedAt(qint64 nodeId, const QString &language)
{
    std::optional<vjson::Object> record = readRecord(recordPath(nodeId, language));
    const vjson::Value *at = record ? record->if_contains("saved_at") : nullptr;
    if (!at || !at->is_number())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(at->to_number<qint64>(), QTimeZone::utc());
}

// The bound is exclusive: a copy saved 86399 seconds before now is fresh, one saved 86400 seconds
// before is not. With no kept copy the answer is false.
bool isFresh(qint64 nodeId, const QString &language, const QDateTime &now)
{
    const std::optional<QDateTime> at = savedAt(nodeId, language);
    return at && at->secsTo(now) < kFreshForSeconds;
}

qint64 sizeBytes()
{
    qint64 total = 0;
    for (const QFileInfo &f : QDir(dir()).entryInfoList(QDir::Files))
        total += f.size();
    return total;
}

// Removes the folder itself along with its files. A fetchImages() still waiting for a download
// then finds no record and adds no list.
void clear() { QDir(dir()).removeRecursively(); }

QCoro::Task<Fetched> fetchLesson(qint64 nodeId, QString language)
{
    std::optional<vjson::Value> body;
    std::optional<Kept> kept;
    try {
        body = co_await sendRequest(topic_page::contentRequest(nodeId));
    } catch (const ApiException &e) {
        // The kept copy stands in for a server that is away or failing, never for one that refused
        // (not enrolled, withdrawn, a session it no longer accepts): its copy may have been kept
        // for another account of this computer.
        if (!e.serverUnavailable())
            throw;
        // The kept copy is only noted here and returned after the handler. With none, the bare
        // throw passes on the server's own exception unchanged.
        kept = load(nodeId, language);
        if (!kept)
            throw;
    }
    if (kept) {
        qCDebug(lcLearning, "[lessons] The server could not be reached; showing the saved copy");
        co_return Fetched{std::move(kept->content), kept->savedAt};
    }
    // Parsing comes before storing and outside the try block, so a refused or malformed answer
    // throws without touching the earlier copy and without being replaced by it. The pictures are
    // not fetched here; that takes a call to fetchImages().
    topic_page::Content content = topic_page::parse(*body);
    store(nodeId, language, *body);
    co_return Fetched{std::move(content), std::nullopt};
}

// Has no fallback to a kept copy, so the caller learns of a failed request. The order matters:
// fetchImages() starts from the record that store() has just written.
QCoro::Task<void> saveLesson(qint64 nodeId, QString language)
{
    const vjson::Value body = co_await sendRequest(topic_page::contentRequest(nodeId));
    topic_page::parse(body); // a refused or malformed answer is not kept
    store(nodeId, language, body);
    co_await fetchImages(nodeId, language);
}

} // namespace lesson_cache
