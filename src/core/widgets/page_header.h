#pragma once
// The top bar of a page: an optional back button, the title, optional actions, and 200 pixels of
// free space at the end because the caption buttons are drawn over the top-right corner.
#include <QWidget>

class IconButton;
class QHBoxLayout;
class StyledLabel;

class PageHeader : public QWidget {
    Q_OBJECT
public:
    explicit PageHeader(const QString &title = {}, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;
    // Shows a back arrow that emits backRequested().
    void setBackVisible(bool visible);
    void addAction(QWidget *action);
    QSize sizeHint() const override { return {400, 64}; }

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconButton *m_back;
    StyledLabel *m_title;
    QHBoxLayout *m_actions;
};
