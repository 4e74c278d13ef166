#pragma once
// The student's bookmarks: the list request, the removal, and the list as the screen shows it.
// Removal shows at once; a removal the server refuses puts the bookmark back at the end.
#include "core/json/json.h"
#include "core/services/api_request.h"
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace bookmark_requests {
ApiRequest list();
ApiRequest remove(qint64 bookmarkId);
} // namespace bookmark_requests

// One bookmark as read from the list, with a key of this list's own (bookmarks carry no reliable
// one). Values of any JSON type are kept in their text form; an entry that is not an object is
// listed with every field missing.
struct Bookmark {
    quint64 key = 0;
    std::optional<qint64> bookmarkId; // bookmark_id of any JSON type read as an integer
    std::optional<qint64> nodeId; // node_id likewise; none: the card opens nothing
    std::optional<QString> nodeTitle; // node_title, when present and not null
    QString category; // empty when missing
    std::optional<QString> gradeLevel; // grade_level, when present and not null
    QString notes; // empty when none
};

namespace bookmark_answers {
// The list answer: "data" as a list, an absent or null one as empty; throws otherwise.
QList<vjson::Value> readList(const vjson::Value &answer);
// One entry of that list (its `key` left 0).
Bookmark readBookmark(const vjson::Value &entry);

// What a card shows for a bookmark.
struct CardText {
    QString title; // "node_title", else "Topic" (the same in every language)
    QString subtitle; // "category • Grade n", or empty
    QString notes; // empty when none
};
// `gradeWord`: the localized word for grade.
CardText cardText(const Bookmark &bookmark, const QString &gradeWord);
} // namespace bookmark_answers

class BookmarksData : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    LoadState &loadState() { return m_state; }
    const QList<Bookmark> &items() const { return m_items; }

    QCoro::Task<void> load();
    struct Refusal {
        Bookmark item;
        QString error;
    };
    // Removes the bookmark of `key` from the list at once, then on the server. When the server
    // refuses, the bookmark and the failure's text; the caller decides whether to put it back.
    QCoro::Task<std::optional<Refusal>> remove(quint64 key);
    // Back in the list, at its end: its old place may have changed meanwhile.
    void putBack(Bookmark item);

private:
    LoadState m_state;
    QList<Bookmark> m_items;
    quint64 m_nextKey = 1;
};
