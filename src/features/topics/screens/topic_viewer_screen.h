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
class FilledButton;
class LinearProgress;
class AppBar;
class QAbstractButton;
class QStackedLayout;
class StyledLabel;

class TopicViewerScreen : public QWidget {
    Q_OBJECT
public:
    explicit TopicViewerScreen(qint64 nodeId, QWidget *parent = nullptr);

    qint64 nodeId() const { return m_nodeId; }
    bool isLoading() const { return m_isLoading; }
    double progress() const { return m_progress; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &title() const { return m_title; }
    const std::optional<QString> &htmlDocument() const { return m_htmlDocument; }
    ContentWebView *webView() const { return m_webView; }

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
    bool m_isLoading = true;
    double m_progress = 0;
    std::optional<QString> m_error;
    std::optional<QString> m_title;
    std::optional<QString> m_htmlDocument;
    LatestGuard m_latest;

    AppBar *m_header;
    QAbstractButton *m_refresh;
    LinearProgress *m_progressBar;
    QStackedLayout *m_main;
    QWidget *m_errorView;
    StyledLabel *m_errorTitle;
    StyledLabel *m_errorText;
    FilledButton *m_retry;
    QWidget *m_spinner;
    ContentWebView *m_webView = nullptr;
    QWidget *m_bottomBar;
    FilledButton *m_tests;
    FilledButton *m_tutor;
};
