#pragma once
// The frame of a page that loads one thing and lays it out in a column: the kit's AppBar over a
// StateView bound to the page's LoadState (progress, error with Retry, empty state or content), the
// content a padded column that scrolls and reloads when pulled down. Retry, the pull, F5 and Ctrl+R
// start load() again; a change of interface language lays the column out again through rebuild().
// The reports list, the connection requests and the parent, teacher and school homes are such pages.
//
//     class ReportsScreen : public LoadedPage {
//         ReportsScreen() : LoadedPage(u"Reports"_s, {.maxWidth = 900}) { start(); }
//         QCoro::Task<void> load() override;   // m_load.run(fetch, apply-and-rebuild)
//         void rebuild() override;             // texts of the bar and the view, then the column
//     };
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QWidget>

class AppBar;
class QVBoxLayout;
class StateView;

class LoadedPage : public QWidget {
    Q_OBJECT
public:
    // The content column: its padding on every side and, when not 0, the width it is capped at
    // (centred in a wider page).
    struct Column {
        int padding = -1; // -1: the theme's page padding (spacing.lg)
        int maxWidth = 0;
    };

    // `loadName` names the page's load in the log when it fails.
    LoadedPage(QString loadName, Column column, QWidget *parent = nullptr);

    // Starts a new load; the kept answer is replaced when it arrives.
    virtual QCoro::Task<void> load() = 0;
    LoadState &loadState() { return m_load; }
    StateView *stateView() const { return m_view; }
    AppBar *appBar() const { return m_bar; }
    QVBoxLayout *column() const { return m_column; }

protected:
    // Called at the end of the subclass's constructor: wires reloads and language changes, lays the
    // column out once and starts the first load.
    void start();
    // Lays the column out again from the kept data, in the current language, also when `notifier`
    // changes (a title that names the signed-in user). Call before start().
    void rebuildOn(Notifier *notifier);
    // Lays the content out again from the kept data, in the current language.
    virtual void rebuild() = 0;
    // Empties the column (its widgets are deleted).
    void clearColumn();

    AppBar *m_bar;
    StateView *m_view;
    QVBoxLayout *m_column = nullptr;
    LoadState m_load;

private:
    void reload();

    QString m_loadName;
};
