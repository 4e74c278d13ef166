#include "core/logging/log_categories.h"

#include <cstdio>

Q_LOGGING_CATEGORY(lcApi, "velmora.api")
Q_LOGGING_CATEGORY(lcAuth, "velmora.auth")
Q_LOGGING_CATEGORY(lcStorage, "velmora.storage")
Q_LOGGING_CATEGORY(lcSocket, "velmora.socket")
Q_LOGGING_CATEGORY(lcChat, "velmora.chat")
Q_LOGGING_CATEGORY(lcWeb, "velmora.web")
Q_LOGGING_CATEGORY(lcLearning, "velmora.learning")
Q_LOGGING_CATEGORY(lcSettings, "velmora.settings")
Q_LOGGING_CATEGORY(lcTheme, "velmora.theme")
Q_LOGGING_CATEGORY(lcRouter, "velmora.router")
Q_LOGGING_CATEGORY(lcApp, "velmora.app")

namespace vlog {

void appendToFileLog(const char *category, const QString &line); // log_file.cpp

namespace {
void plainHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString line = qFormatLogMessage(type, context, message);
    if (line.isNull())
        return; // the pattern filtered it out
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
    appendToFileLog(context.category, line);
}
} // namespace

void installPlainHandler()
{
    qSetMessagePattern(QStringLiteral("%{message}"));
    qInstallMessageHandler(plainHandler);
}

} // namespace vlog
