#pragma once
// The AI's analysis of the student's progress: a heading with a refresh button (a small ring while
// an analysis loads, which also keeps it from being pressed twice), then either a hint to start
// learning or the analysis text under a "Cached" or "Live" badge.
#include "core/models/dashboard_model.h"
#include "core/widgets/card.h"

#include <optional>

class CircularProgress;
class IconButton;
class IconLabel;
class QLabel;
class QStackedLayout;
class StyledLabel;

class ProgressAnalysisCard : public Card {
    Q_OBJECT
public:
    explicit ProgressAnalysisCard(QWidget *parent = nullptr);

    void setAnalysis(const std::optional<ProgressAnalysis> &analysis, bool isLoadingAnalysis);
    void retranslate();

    IconButton *refreshButton() const { return m_refresh; }
    // The text shown under the badge (plain text as the server wrote it).
    QString shownText() const { return m_text; }
    QString badgeText() const;

Q_SIGNALS:
    void refreshRequested();

private:
    void applyBadge();

    StyledLabel *m_title;
    StyledLabel *m_subtitle;
    IconButton *m_refresh;
    CircularProgress *m_spinner;
    QStackedLayout *m_action;
    QWidget *m_emptyBox;
    StyledLabel *m_emptyText;
    QWidget *m_analysisBox;
    IconLabel *m_badgeIcon;
    StyledLabel *m_badgeText;
    QWidget *m_badge;
    QLabel *m_body;
    QStackedLayout *m_content;
    QString m_text;
    bool m_cached = false;
    bool m_hasAnalysis = false;
};
