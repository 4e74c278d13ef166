#pragma once
// One finished practice test: the score in a coloured square, the title, correct answers out of the
// total and when it was taken. It has no tap action, so it takes no focus; screen readers get it
// whole through its accessible name.
#include "core/models/dashboard_model.h"

#include <QWidget>

class TestSessionCard : public QWidget {
    Q_OBJECT
public:
    explicit TestSessionCard(TestSession session, QWidget *parent = nullptr);

    const TestSession &session() const { return m_session; }
    // The score text ("80%") and the date text (Today, 3 days ago, Mar 4).
    QString scoreText() const;
    QString dateText() const;
    void retranslate();

    static constexpr int kHeight = 78;
    QSize sizeHint() const override { return {320, kHeight}; }
    QSize minimumSizeHint() const override { return {200, kHeight}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return kHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TestSession m_session;
};
