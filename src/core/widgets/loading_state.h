#pragma once
// The loading view of a screen: a progress ring centred in the available space.
#include <QWidget>

class LoadingState : public QWidget {
    Q_OBJECT
public:
    explicit LoadingState(QWidget *parent = nullptr);
};
