#pragma once
// The message being written: a borderless text box that grows from one to five lines. Enter sends,
// Shift+Enter starts a new line. Only the user's own edits count as typing: text set by the
// program (a restored draft, the clear after sending) does not.
#include <QPlainTextEdit>

class Composer : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Composer(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // Sets the text without it counting as an edit.
    void setTextQuietly(const QString &text);
    void setHint(const QString &hint);

    static constexpr int kMinLines = 1;
    static constexpr int kMaxLines = 5;

Q_SIGNALS:
    // The user changed the text.
    void edited(const QString &text);
    void submitted();
    // Local files or a picture were pasted.
    void filesPasted(const QStringList &paths);
    void imagePasted(const QImage &image);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void changeEvent(QEvent *event) override;

private:
    void fitHeight();
    void restyle();

    bool m_quiet = false;
};
