#pragma once
// A page's plain surface: the theme's page background, repainted when the theme switches.
#include <QWidget>

class PageBackground : public QWidget {
    Q_OBJECT
public:
    explicit PageBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
