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

// Lays its items out in as many equal columns as fit tiles of at most `maxExtent` pixels,
// `spacing` apart, each `aspect` times as wide as high.
#include <QLayout>

class ExtentGridLayout : public QLayout {
public:
    ExtentGridLayout(int maxExtent, int spacing, double aspect, QWidget *parent = nullptr);
    ~ExtentGridLayout() override;

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override { return {m_maxExtent * 2, heightForWidth(m_maxExtent * 2)}; }
    QSize minimumSize() const override { return {0, 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect &rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    static int columns(int width, int maxExtent, int spacing);

private:
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_maxExtent;
    int m_spacing;
    double m_aspect;
};
