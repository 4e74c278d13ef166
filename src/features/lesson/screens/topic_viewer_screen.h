#pragma once
// The lesson of one topic: the server's content blocks wrapped into a tabbed HTML page (see
// topic_page.h) and shown in a ContentWebView, with "Tests" and "AI Tutor" below it.
#include "core/state/load_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ContentWebView;
class SavedCopyNote;
class FilledButton;
class LinearProgress;
class AppBar;
class QAbstractButton;
class QVBoxLayout;
class StateView;

class TopicViewerScreen : public QWidget {
    Q_OBJECT
public:
    explicit TopicViewerScreen(qint64 nodeId, QWidget *parent = nullptr);

    qint64 nodeId() const { return m_nodeId; }
    // The content is on its way, or the page it made is still loading in the web view.
    bool isLoading() const { return m_load.isLoading() || m_pageLoading; }
    double progress() const { return m_progress; }
    std::optional<QString> error() const;
    LoadState &loadState() { return m_load; }
    const std::optional<QString> &title() const { return m_title; }
    const std::optional<QString> &htmlDocument() const { return m_htmlDocument; }
    ContentWebView *webView() const { return m_webView; }
    // Shown over a lesson that came from the copy kept on this computer.
    SavedCopyNote *savedCopyNote() const { return m_savedCopyNote; }

    // Loads the content and builds the page.
    QCoro::Task<void> loadTopicContent();
    QCoro::Task<void> reload();
    void openTests();
    void openAiTutor();

    // The page language: the signed-in user's, else the interface language.
    static QString pageLanguage();

private:
    void render();
    void retranslate();
    void applyTheme();

    const qint64 m_nodeId;
    LoadState m_load;
    // From the content's arrival to the web view's end-of-load report.
    bool m_pageLoading = false;
    double m_progress = 0;
    std::optional<QString> m_title;
    std::optional<QString> m_htmlDocument;

    AppBar *m_header;
    QAbstractButton *m_refresh;
    LinearProgress *m_progressBar;
    // A reload keeps the page on screen under the progress bar.
    StateView *m_view;
    QVBoxLayout *m_pageSlot;
    ContentWebView *m_webView = nullptr;
    SavedCopyNote *m_savedCopyNote;
    QWidget *m_bottomBar;
    FilledButton *m_tests;
    FilledButton *m_tutor;
};
