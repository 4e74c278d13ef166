/*
 * Turns the server's bookmark answers into the list the screen shows, and keeps that list in step
 * with removals. load() sends the request through the load state, whose callback reads the answer,
 * replaces the items and notifies. remove() takes the item out and notifies before it sends its
 * request, then hands the item back if the request throws; putBack() is the caller's separate
 * step. Both coroutines guard the object with a QPointer, because it can be destroyed while a
 * request runs.
 */
#include "features/bookmarks/providers/bookmarks_data.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/models/topic_link_text.h"

#include <QPointer>

#include <algorithm>

namespace {
// The fallback is static so that the returned reference stays valid after the call. An entry such
// as 5 or "x" reads as an empty object, and the lookups in it find nothing.
const vjson::Object &asObject(const vjson::Value &value)
{
    static const vjson::Object empty;
    return value.is_object() ? value.get_object() : empty;
}
} // namespace

namespace bookmark_requests {
ApiRequest list() { return ApiRequest::get(AppConfig::bookmarksUrl()); }
ApiRequest remove(qint64 bookmarkId) { return ApiRequest::del(AppConfig::bookmarkUrl(bookmarkId)); }
} // namespace bookmark_requests

namespace bookmark_answers {

QList<vjson::Value> readList(const vjson::Value &answer)
{
    QList<vjson::Value> list;
    const vjson::Value *data = answer.is_object() ? vjson::find(answer.get_object(), "data") : nullptr;
    if (!data)
        return list;
    const vjson::Array *array = data->if_array();
    if (!array)
        throw vjson::JsonError(std::string("data must be an array, not ") + vjson::typeName(*data));
    list.reserve(qsizetype(array->size()));
    for (const vjson::Value &v : *array)
        list.append(v);
    return list;
}

Bookmark readBookmark(const vjson::Value &entry)
{
    const vjson::Object &o = asObject(entry);
    auto optionalText = [&o](std::string_view key) {
        const vjson::Value *v = vjson::find(o, key);
        return v ? std::optional(vjson::textForm(*v)) : std::nullopt;
    };
    return {.bookmarkId = topic_link::integerFromValue(vjson::find(o, "bookmark_id")),
            .nodeId = topic_link::integerFromValue(vjson::find(o, "node_id")),
            .nodeTitle = optionalText("node_title"),
            .category = topic_link::textOf(vjson::find(o, "category")),
            .gradeLevel = optionalText("grade_level"),
            .notes = topic_link::textOf(vjson::find(o, "notes"))};
}

CardText cardText(const Bookmark &bookmark, const QString &gradeWord)
{
    // The default title replaces a missing one; a title that is present but empty stays empty.
    return {.title = bookmark.nodeTitle.value_or(AppLocalizations::current().get(u"topic")),
            .subtitle = topic_link::subtitle(bookmark.category, bookmark.gradeLevel, gradeWord),
            .notes = bookmark.notes};
}

} // namespace bookmark_answers

QCoro::Task<void> BookmarksData::load()
{
    QPointer<BookmarksData> self(this);
    auto apply = [self](vjson::Value answer) {
        // The list is read before the old items are cleared, so an answer whose "data" is not an
        // array throws here and leaves the current list as it was.
        QList<vjson::Value> list = bookmark_answers::readList(answer);
        if (!self)
            return false;
        self->m_items.clear();
        for (const vjson::Value &v : list) {
            Bookmark b = bookmark_answers::readBookmark(v);
            // The counter isn't reset between loads: three bookmarks get keys 1 to 3, and after a
            // reload 4 to 6. A key held by an old card therefore can't point at a different
            // bookmark.
            b.key = self->m_nextKey++;
            self->m_items.append(std::move(b));
        }
        self->notifyListeners();
        return true; // the empty state is part of the content
    };
    // Named, not a temporary of the awaited expression: g++ 12 destroys such temporaries twice.
    QCoro::Task<bool> loading = m_state.run(sendRequest(bookmark_requests::list()), std::move(apply));
    co_await std::move(loading);
}

QCoro::Task<std::optional<BookmarksData::Refusal>> BookmarksData::remove(quint64 key)
{
    const auto at = std::find_if(m_items.begin(), m_items.end(), [key](const Bookmark &b) { return b.key == key; });
    // An unknown key or a bookmark without an id ends here, with the list untouched and no request
    // sent. The caller gets the same empty result as after a removal that succeeded.
    if (at == m_items.end() || !at->bookmarkId)
        co_return std::nullopt;
    // The id and the item are copied out first, since erasing invalidates the iterator.
    const qint64 id = *at->bookmarkId;
    Bookmark item = *at;
    m_items.erase(at);
    notifyListeners();
    QPointer<BookmarksData> self(this);
    try {
        co_await sendRequest(bookmark_requests::remove(id));
    } catch (const std::exception &e) {
        if (!self)
            co_return std::nullopt;
        co_return Refusal{std::move(item), errorText(e)};
    }
    co_return std::nullopt;
}

void BookmarksData::putBack(Bookmark item)
{
    // The item keeps the key it had before its removal.
    m_items.append(std::move(item));
    notifyListeners();
}
