#pragma once
// The topics the student bookmarked on the platform: each opens its lesson, and each can be
// removed. Removal shows at once; a removal the server refuses puts the bookmark back at the end of
// the list and says why.
#include "features/bookmarks/providers/bookmarks_data.h"

#include <QCoroTask>
#include <QList>
#include <QString>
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

    using Item = Bookmark;

    QCoro::Task<void> load();
    QCoro::Task<void> remove(quint64 itemKey);

    const QList<Item> &items() const;
    LoadState *loadState() const;
    StateView *stateView() const { return m_view; }

    // What a card shows for a bookmark, in the interface language.
    using CardText = bookmark_answers::CardText;
    static CardText cardText(const Bookmark &bookmark);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildList();
    void retranslate();
    void open(qint64 nodeId);

    AppBar *m_header;
    BookmarksData *m_data;
    StateView *m_view;
    QStackedLayout *m_contentStack;
    QWidget *m_listPage;
    QVBoxLayout *m_list;
    EmptyState *m_empty;
    // A refusal that came while the list was out of view, told when it shows again.
    QString m_pendingNotice;
};
