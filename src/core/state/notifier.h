#pragma once
// Observable state shared between screens: every change of fields is followed by changed().
#include <QObject>

class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();

protected:
    void notifyListeners() { Q_EMIT changed(); }
};
