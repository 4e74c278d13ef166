#pragma once
// The first page: the brand mark fades and grows in while the saved session is restored, then the
// program moves on to the user's home or to sign-in.
#include <QWidget>

#include <chrono>

class QTimer;
class QVariantAnimation;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

    // The two pauses around the session check; tests shorten them.
    static void setDelays(std::chrono::milliseconds before, std::chrono::milliseconds after);
    qreal entranceProgress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void initializeApp();

    QVariantAnimation *m_entrance;
    QTimer *m_spinner;
    qreal m_progress = 0; // 0..1 over 1500 ms
    int m_spinAngle = 0;
    bool m_started = false;
};
