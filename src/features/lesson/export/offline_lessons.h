#pragma once
// What other screens show of the lessons kept for offline reading: the settings' panel (how much
// is kept, and a button that empties it) and a course's "Save for offline" (every lesson of the
// course, with a progress bar and Cancel).
#include <QCoroTask>
#include <QList>
#include <QWidget>

class LinearProgress;
class OutlinedButton;
class StyledLabel;
class TextButton;

class OfflineLessonsPanel : public QWidget {
    Q_OBJECT
public:
    explicit OfflineLessonsPanel(QWidget *parent = nullptr);
    // Reads the size again (after the folder changed).
    void refresh();
    QString sizeText() const;
    OutlinedButton *emptyButton() const { return m_empty; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();

    StyledLabel *m_title;
    StyledLabel *m_size;
    OutlinedButton *m_empty;
};

class SaveForOfflineBar : public QWidget {
    Q_OBJECT
public:
    explicit SaveForOfflineBar(QWidget *parent = nullptr);
    ~SaveForOfflineBar() override;

    // The course's topics, in list order.
    void setNodes(QList<qint64> nodeIds);
    // Saves every lesson not saved recently; Cancel stops after the lesson under way.
    void start();
    void cancel();
    bool isRunning() const { return m_running; }
    int done() const { return m_done; }
    int total() const { return m_total; }
    int failed() const { return m_failed; }

    OutlinedButton *saveButton() const { return m_save; }
    TextButton *cancelButton() const { return m_cancel; }
    LinearProgress *progressBar() const { return m_progress; }
    QString statusText() const;

Q_SIGNALS:
    void progressed(int done, int total);
    void finished(bool cancelled);

private:
    QCoro::Task<void> run();
    void retranslate();
    void sync();

    QList<qint64> m_nodes;
    bool m_running = false;
    bool m_cancelled = false;
    int m_done = 0;
    int m_total = 0;
    int m_failed = 0;
    quint64 m_run = 0;
    OutlinedButton *m_save;
    TextButton *m_cancel;
    LinearProgress *m_progress;
    StyledLabel *m_status;
};
