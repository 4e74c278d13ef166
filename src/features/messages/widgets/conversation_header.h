#pragma once
// The conversation's top bar: a back button, then two lines at the reading start: the title, and
// under it the ticket line or who is typing (in italics). Drawn with the app bar's colours; the
// bar's end keeps the gap for the window's caption buttons.
#include <QWidget>

class IconButton;
class QLabel;

class ConversationHeader : public QWidget {
    Q_OBJECT
public:
    explicit ConversationHeader(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    // Empty hides the second line.
    void setSubtitle(const QString &text, bool italic);
    void setBackText(const QString &text);
    QString title() const;
    QString subtitle() const;
    IconButton *backButton() const { return m_back; }

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitTexts();
    void applyTheme();

    IconButton *m_back;
    QLabel *m_title;
    QLabel *m_subtitle;
};
