// velmora_gallery [--dark] [--rtl] [--width N] [--height N] [--screenshot FILE [--crop x,y,w,h]] [--overlay NAME]
// Shows every kit widget on one scrollable page. With --screenshot the whole page (or, with
// --overlay snackbar|dialog|sheet, the window with that overlay open) is written to FILE;
// --crop x,y,w,h keeps a part of it.
#include "gallery_page.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QScrollArea>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Dark theme"));
    const QCommandLineOption rtl(QStringLiteral("rtl"), QStringLiteral("Right-to-left layout"));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Window width"), QStringLiteral("N"),
                                   QStringLiteral("1000"));
    const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("Window height"), QStringLiteral("N"),
                                    QStringLiteral("800"));
    const QCommandLineOption shot(QStringLiteral("screenshot"), QStringLiteral("Write a PNG and exit"),
                                  QStringLiteral("FILE"));
    const QCommandLineOption crop(QStringLiteral("crop"), QStringLiteral("Keep only x,y,w,h of the shot"),
                                  QStringLiteral("RECT"));
    const QCommandLineOption overlay(QStringLiteral("overlay"), QStringLiteral("Open snackbar, dialog or sheet"),
                                     QStringLiteral("NAME"));
    parser.addOptions({dark, rtl, width, height, shot, crop, overlay});
    parser.process(app);

    AppTheme::install(app);
    AppFonts::load();
    AppTheme::setDark(parser.isSet(dark));
    if (parser.isSet(rtl))
        QApplication::setLayoutDirection(Qt::RightToLeft);

    GalleryPage page;
    page.resize(parser.value(width).toInt(), parser.value(height).toInt());
    page.show();

    if (!parser.isSet(shot))
        return app.exec();

    const QString file = parser.value(shot);
    const QString which = parser.value(overlay);
    QTimer::singleShot(50, &page, [&] {
        if (!which.isEmpty())
            page.openOverlay(which);
        // Let entrance animations finish before the grab.
        QTimer::singleShot(which.isEmpty() ? 100 : 600, &page, [&] {
            QPixmap pm = which.isEmpty() ? page.grabWholePage() : page.grab();
            const QStringList r = parser.value(crop).split(QLatin1Char(','));
            if (r.size() == 4)
                pm = pm.copy(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
            if (!pm.save(file)) {
                std::fprintf(stderr, "Could not write %s\n", qPrintable(file));
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::quit();
        });
    });
    return app.exec();
}
