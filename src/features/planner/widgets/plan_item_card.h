#pragma once
// One plan item of the planner: what kind of work it is, who assigned it, the teacher's note, the
// assigned topics as chips, the score of a finished test, and "Start test" for a test still to do.
#include "core/widgets/card.h"
#include "features/planner/providers/plan_data.h"

#include <QAbstractButton>

class PillChip;

// A topic chip: an avatar icon (a green check when learned) and the topic's title.
class NodeChip : public QAbstractButton {
    Q_OBJECT
public:
    NodeChip(const QString &title, bool learned, QWidget *parent = nullptr);
    bool isLearned() const { return m_learned; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_learned;
    bool m_hover = false;
};

class PlanItemCard : public Card {
    Q_OBJECT
public:
    explicit PlanItemCard(const plan_data::PlanItem &item, QWidget *parent = nullptr);
    const plan_data::PlanCardInfo &info() const { return m_info; }
    QString title() const { return m_title; }
    PillChip *scoreChip() const { return m_score; }
    QAbstractButton *startButton() const { return m_start; }
    QList<NodeChip *> nodeChips() const { return m_chips; }

Q_SIGNALS:
    void topicRequested(qint64 nodeId);
    void testRequested(qint64 planItemId);

private:
    plan_data::PlanCardInfo m_info;
    QString m_title;
    PillChip *m_score = nullptr;
    QAbstractButton *m_start = nullptr;
    QList<NodeChip *> m_chips;
};
