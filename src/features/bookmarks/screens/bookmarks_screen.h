#pragma once
// The topics the student bookmarked on the platform: each opens its lesson, and each can be
// removed. Removal shows at once; a removal the server refuses puts the bookmark back at the end of
// the list and says why.
#include "core/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class LoadState;
class AppBar;
class QStackedLayout;
class QVBoxLayout;
class StateView;
class EmptyState;

class BookmarksScreen : public QWidget {
    Q_OBJECT
public:
    explicit BookmarksScreen(QWidget *parent = nullptr);
    ~BookmarksScreen() override;

    // One bookmark as received, with a key of this screen's own (bookmarks carry no reliable one).
    struct Item {
        quint64 key = 0;
        vjson::Value value;
    };

    QCoro::Task<void> load();
    QCoro::Task<void> remove(quint64 itemKey);

    const QList<Item> &items() const { return m_items; }
    LoadState *loadState() const { return m_state; }
    StateView *stateView() const { return m_view; }

    // What a card shows for a bookmark object.
    struct CardText {
        QString title; // "node_title", else "Topic" (the same in every language)
        QString subtitle; // "category • Grade n", or empty
        QString notes; // empty when none
    };
    static CardText cardText(const vjson::Value &bookmark);
    // Reads the list answer: "data" as a list, an absent or null one as empty; throws otherwise.
    static QList<vjson::Value> readList(const vjson::Value &answer);

private:
    void rebuildList();
    void retranslate();
    void open(qint64 nodeId);

    AppBar *m_header;
    LoadState *m_state;
    StateView *m_view;
    QStackedLayout *m_contentStack;
    QWidget *m_listPage;
    QVBoxLayout *m_list;
    EmptyState *m_empty;
    QList<Item> m_items;
    quint64 m_nextKey = 1;
};
