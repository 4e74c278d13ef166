#pragma once
// The dev server for a benchmark, on a port the system picks: it prints the address it listens on,
// which becomes *origin. Null (and the server's output on stderr) when it did not start.
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <memory>

inline std::unique_ptr<QProcess> startServer(QString *origin)
{
    auto node = std::make_unique<QProcess>();
    node->setProgram(QStringLiteral("node"));
    node->setArguments(
        {QStringLiteral(VELMORA_SOURCE_DIR "/devserver/server.js"), QStringLiteral("--port"), QStringLiteral("0")});
    node->setProcessChannelMode(QProcess::MergedChannels);
    node->start();
    QByteArray out;
    const QRegularExpression listening(QStringLiteral("listening on (http://[0-9.]+:[0-9]+)"));
    for (int i = 0; i < 150; ++i) {
        node->waitForReadyRead(100);
        out += node->readAll();
        const auto m = listening.match(QString::fromUtf8(out));
        if (m.hasMatch()) {
            *origin = m.captured(1);
            return node;
        }
    }
    std::fprintf(stderr, "the dev server did not start: %s\n", out.constData());
    return nullptr;
}
