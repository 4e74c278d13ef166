#pragma once
// Records the messages of one logging category while it lives (through Qt's own message handler
// chain) and passes every message on to the handler that was installed before, so stderr still
// shows them. One capture at a time.
#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <cstring>

class LogCapture {
public:
    explicit LogCapture(const QLoggingCategory &category) : m_category(category.categoryName())
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The category's messages so far, as their bare text.
    const QStringList &lines() const { return m_lines; }
    const QList<QtMsgType> &types() const { return m_types; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        LogCapture *self = s_current;
        if (self && context.category && std::strcmp(context.category, self->m_category.constData()) == 0) {
            self->m_lines.append(message);
            self->m_types.append(type);
        }
        if (self && self->m_previous)
            self->m_previous(type, context, message);
    }

    inline static LogCapture *s_current = nullptr;
    QByteArray m_category;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
    QList<QtMsgType> m_types;
};
