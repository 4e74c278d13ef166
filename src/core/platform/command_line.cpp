/*
 * Answers the command line before the graphical application exists. handle() lets a temporary core
 * application collect the arguments, passes them to evaluate(), and prints the outcome once that
 * application is gone. evaluate() drops Qt's options, parses the rest and writes to no stream
 * itself. An empty optional passes back through both as the sign to start the program; a filled
 * one carries the exit code, 0 for an answer and 2 for misuse.
 */
#include "core/platform/command_line.h"

#include "core/config/app_config.h"
#include "core/platform/app_identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace command_line {

namespace {

// Qt's own GUI options, which QApplication takes out of argv later; the ones followed by a value.
const QStringList &qtOptionsWithValue()
{
    static const QStringList options{QStringLiteral("-platform"),        QStringLiteral("-platformpluginpath"),
                                     QStringLiteral("-platformtheme"),   QStringLiteral("-plugin"),
                                     QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"),
                                     QStringLiteral("-qwindowtitle"),    QStringLiteral("-display"),
                                     QStringLiteral("-style"),           QStringLiteral("-stylesheet"),
                                     QStringLiteral("-session"),         QStringLiteral("-name"),
                                     QStringLiteral("-title"),           QStringLiteral("-geometry"),
                                     QStringLiteral("-visual")};
    return options;
}
const QStringList &qtFlags()
{
    static const QStringList flags{QStringLiteral("-reverse"), QStringLiteral("-nograb"), QStringLiteral("-dograb"),
                                   QStringLiteral("-sync"), QStringLiteral("-widgetcount")};
    return flags;
}

QStringList withoutQtOptions(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Index 0 is the program's name and is always kept, since the parser skips the first
        // entry. "velmora -platform offscreen --version" leaves "velmora --version".
        if (i > 0 && qtOptionsWithValue().contains(a)) {
            ++i; // and its value
            continue;
        }
        // These stand alone or carry their value after "=", so no following argument is skipped.
        if (i > 0 && (qtFlags().contains(a) || a.startsWith(QLatin1String("-qmljsdebugger="))))
            continue;
        kept << a;
    }
    return kept;
}

} // namespace

std::optional<Outcome> evaluate(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velmora: AI-powered Math Learning Platform (desktop client)"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // parse() only records errors, where process() would print and exit by itself. It runs first,
    // so an unknown option beside --help is still an error.
    if (!parser.parse(withoutQtOptions(arguments))) {
        return Outcome{2,
                       {},
                       QStringLiteral("%1\nTry '%2 --help' for more information.\n")
                           .arg(parser.errorText(), QStringLiteral("velmora"))};
    }
    // addHelpOption() also registers --help-all, which gets the same text here. Help wins when
    // --version is given too.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        return Outcome{0, parser.helpText(), {}};
    if (parser.isSet(version)) {
        return Outcome{
            0,
            QStringLiteral("Velmora %1\nServer: %2\n").arg(app_identity::versionLine(), AppConfig::serverOrigin()),
            {}};
    }
    // The parser accepts positional arguments without complaint, so they are refused here; the
    // message names the first one.
    if (!parser.positionalArguments().isEmpty()) {
        return Outcome{2,
                       {},
                       QStringLiteral("Unexpected argument '%1'.\nTry '%2 --help' for more information.\n")
                           .arg(parser.positionalArguments().constFirst(), QStringLiteral("velmora"))};
    }
    return std::nullopt;
}

std::optional<int> handle(int &argc, char **argv)
{
    // Nothing to read: the way a desktop starts the program. A core application made and thrown
    // away only to learn that costs start-up several milliseconds.
    if (argc <= 1)
        return std::nullopt;
    // Declared outside the block so that the answer outlives the core application.
    std::optional<Outcome> outcome;
    {
        // A plain core application: parsing must not need a display. It is gone before the
        // program's QApplication is made.
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("velmora"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
        outcome = evaluate(QCoreApplication::arguments());
    }
    if (!outcome)
        return std::nullopt;
    // The temporary byte array lives until the end of the statement, so the pointer stays valid
    // throughout fputs().
    if (!outcome->out.isEmpty())
        std::fputs(outcome->out.toLocal8Bit().constData(), stdout);
    if (!outcome->err.isEmpty())
        std::fputs(outcome->err.toLocal8Bit().constData(), stderr);
    // Pushes buffered output out before the caller acts on the exit code.
    std::fflush(stdout);
    return outcome->exitCode;
}

} // namespace command_line
