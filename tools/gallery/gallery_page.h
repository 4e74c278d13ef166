#pragma once
// The gallery window: every kit widget in labelled sections on one scrollable page.
#include <QWidget>

class PullToRefreshArea;

class GalleryPage : public QWidget {
    Q_OBJECT
public:
    explicit GalleryPage(QWidget *parent = nullptr);

    // Opens "snackbar", "dialog" or "sheet" over the window.
    void openOverlay(const QString &which);
    // The whole scrollable page rendered at full height.
    QPixmap grabWholePage();

private:
    QWidget *buildContent();
    PullToRefreshArea *m_area;
    QWidget *m_content = nullptr;
};
