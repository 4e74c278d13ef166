#pragma once
// The student's home: a greeting band with the ways into the catalogue and the courses, then five
// cards from DashboardProvider (topics to continue, to start and to review, the AI progress
// analysis, recent tests). The whole page scrolls and can always be pulled down to reload.
#include <QPointer>
#include <QWidget>

class DashboardProvider;
class DashboardHeader;
class ErrorState;
class ProgressAnalysisCard;
class PullToRefreshArea;
class SectionCard;
class StateView;

class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget *parent = nullptr);

    // Topic tiles per section for a window of this width: 6 from 700 pixels, 3 below.
    static int topicLimit(int windowWidth);
    static constexpr int kSessionLimit = 6;

    // For tests and screenshots.
    SectionCard *continueSection() const { return m_continue; }
    SectionCard *readySection() const { return m_ready; }
    SectionCard *reviewSection() const { return m_review; }
    SectionCard *testsSection() const { return m_tests; }
    ProgressAnalysisCard *analysisCard() const { return m_analysis; }
    ErrorState *errorView() const;
    PullToRefreshArea *scrollArea() const { return m_scroll; }
    enum class Body { loading, error, cards };
    Body shownBody() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sync();
    void rebuildLists();
    void retranslate();
    void openTopic(qint64 nodeId);
    int currentLimit() const;

    QPointer<DashboardProvider> m_provider;
    PullToRefreshArea *m_scroll;
    DashboardHeader *m_header;
    // Under the band: the summary's state, then the cards.
    StateView *m_body;
    QWidget *m_cards;
    SectionCard *m_continue;
    SectionCard *m_ready;
    SectionCard *m_review;
    ProgressAnalysisCard *m_analysis;
    SectionCard *m_tests;
    quint64 m_shownRevision = 0;
    int m_shownLimit = 0;
    bool m_loadStarted = false;
};
