#pragma once
// One Qt logging category per area. Lines keep their plain text ("[API] GET ..."); the category
// lets QT_LOGGING_RULES silence or raise an area ("velmora.socket.debug=false") and lets tests pick
// one area's lines with a message handler. Never log a token, cookie, password or Authorization
// header through any of them.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApi) // velmora.api: one line per request and per answer
Q_DECLARE_LOGGING_CATEGORY(lcAuth) // velmora.auth: session restore, sign-in, language updates
Q_DECLARE_LOGGING_CATEGORY(lcStorage) // velmora.storage: preferences file and secret store
Q_DECLARE_LOGGING_CATEGORY(lcSocket) // velmora.socket: the live channel and its Socket.IO client
Q_DECLARE_LOGGING_CATEGORY(lcChat) // velmora.chat: conversations
Q_DECLARE_LOGGING_CATEGORY(lcWeb) // velmora.web: pages shown in the web view
Q_DECLARE_LOGGING_CATEGORY(lcLearning) // velmora.learning: courses, topics, tutor, tests
Q_DECLARE_LOGGING_CATEGORY(lcSettings) // velmora.settings: appearance and language settings
Q_DECLARE_LOGGING_CATEGORY(lcTheme) // velmora.theme: fonts and palettes
Q_DECLARE_LOGGING_CATEGORY(lcRouter) // velmora.router: navigation
Q_DECLARE_LOGGING_CATEGORY(lcApp) // velmora.app: start-up and the main window

namespace vlog {
// Prints every message as its bare text on stderr, one line each, whatever the category or level:
// the log reads as plain lines, and a console-less start does not divert it to the journal.
// QT_MESSAGE_PATTERN still overrides the format. Call once, first thing in main(). Once
// installFileLog (log_file.h) has run, each line also goes, filtered, to the log file.
void installPlainHandler();
} // namespace vlog
