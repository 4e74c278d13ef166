#pragma once
// One course in the course grid, painted: a 56 × 56 square in the course colour with the course's
// icon in white, the name and description (two lines each at most) and the number of topics.
// A button for the keyboard (Enter, Space) and screen readers.
#include "core/models/course_model.h"

#include <QAbstractButton>

class InteractionTracker;

class CourseCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit CourseCard(Course course, QWidget *parent = nullptr);

    const Course &course() const { return m_course; }
    QString topicsText() const;
    void retranslate();

    QSize sizeHint() const override { return {240, 282}; }
    QSize minimumSizeHint() const override { return {120, 140}; }

Q_SIGNALS:
    void tapped(qint64 courseId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Course m_course;
    QColor m_color;
    InteractionTracker *m_interaction;
};
