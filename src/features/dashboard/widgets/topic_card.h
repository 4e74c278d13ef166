#pragma once
// One topic as a tappable tile (see topic_tile.h for what it shows). A button for the keyboard and
// screen readers: Enter or Space taps it, and its accessible name reads the whole tile.
#include "core/widgets/topic_tile.h"

#include <QAbstractButton>

class InteractionTracker;

class TopicCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit TopicCard(Topic topic, bool showProgress = false, bool showReviewReason = false,
                       QWidget *parent = nullptr);

    const Topic &topic() const { return m_topic; }
    topic_tile::Flags flags() const { return m_flags; }
    // Re-reads the texts after a language change.
    void retranslate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return topic_tile::kHeight; }

Q_SIGNALS:
    void tapped(qint64 nodeId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Topic m_topic;
    topic_tile::Flags m_flags;
    QStringList m_lines;
    InteractionTracker *m_interaction;
};
