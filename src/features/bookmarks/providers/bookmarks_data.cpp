#include "features/bookmarks/providers/bookmarks_data.h"

#include "core/config/app_config.h"
#include "core/localization/app_localizations.h"
#include "core/models/topic_link_text.h"

#include <QPointer>

#include <algorithm>

namespace {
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

CardText cardText(const vjson::Value &bookmark, const QString &gradeWord)
{
    const vjson::Object &o = asObject(bookmark);
    CardText t;
    const vjson::Value *title = vjson::find(o, "node_title");
    t.title = title ? vjson::textForm(*title) : AppLocalizations::current().get(u"topic");
    t.subtitle = topic_link::subtitle(vjson::find(o, "category"), vjson::find(o, "grade_level"), gradeWord);
    t.notes = topic_link::textOf(vjson::find(o, "notes"));
    return t;
}

} // namespace bookmark_answers

QCoro::Task<void> BookmarksData::load()
{
    QPointer<BookmarksData> self(this);
    auto apply = [self](vjson::Value answer) {
        QList<vjson::Value> list = bookmark_answers::readList(answer);
        if (!self)
            return false;
        self->m_items.clear();
        for (vjson::Value &v : list) {
            const vjson::Object &o = asObject(v);
            Bookmark b{self->m_nextKey++, v, topic_link::integerFromValue(vjson::find(o, "bookmark_id")),
                       topic_link::integerFromValue(vjson::find(o, "node_id"))};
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
    if (at == m_items.end() || !at->bookmarkId)
        co_return std::nullopt;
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
    m_items.append(std::move(item));
    notifyListeners();
}
