#pragma once
// One topic of a course, painted: its 1-based place in a square tinted with the course colour, the
// title, the category under it, a difficulty badge when the topic has a level, and a chevron.
#include "core/models/course_model.h"

#include <QAbstractButton>

class InteractionTracker;

class NodeRow : public QAbstractButton {
    Q_OBJECT
public:
    NodeRow(CourseNode node, int position, QColor courseColor, QWidget *parent = nullptr);

    const CourseNode &node() const { return m_node; }
    int position() const { return m_position; }
    // "Difficulty 2", or empty when the topic has no level.
    QString badgeText() const;
    void retranslate();

    static constexpr int kHeight = 72;
    QSize sizeHint() const override { return {480, kHeight}; }
    QSize minimumSizeHint() const override { return {200, kHeight}; }

Q_SIGNALS:
    void tapped(qint64 nodeId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    CourseNode m_node;
    int m_position;
    QColor m_color;
    InteractionTracker *m_interaction;
};
