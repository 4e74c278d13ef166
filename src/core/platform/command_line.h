#pragma once
// The program's command line: --help, --version and nothing else. It is read before any window
// exists, so both answers work without a display; an unknown option or a stray argument is an error
// with the usual "try --help" line. Qt's own options (-platform, -style, ...) pass through to Qt.
#include <QString>
#include <QStringList>

#include <optional>

namespace command_line {

struct Outcome {
    int exitCode = 0;
    QString out; // for stdout
    QString err; // for stderr
};

// What the arguments ask for: nothing (the program starts) or an answer and an exit code.
// Needs a QCoreApplication (or QApplication) to exist.
std::optional<Outcome> evaluate(const QStringList &arguments);

// main()'s first step: evaluates argv under a short-lived QCoreApplication, prints the answer and
// returns the exit code, or returns nothing when the program should start.
std::optional<int> handle(int &argc, char **argv);

} // namespace command_line
