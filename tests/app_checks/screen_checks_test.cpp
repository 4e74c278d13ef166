// Every location of the program, signed in as the role that reaches it and loaded from the dev
// server, in light and dark, left to right (English) and right to left (Persian), at 380 and
// 1280 pixels: it fits the window, its text and icons stand out from what is behind them, and its
// controls have names. One program per role switches theme, language and width in place.
#include "core/widgets/modal_overlay.h"
#include "support/dev_server.h"
#include "support/home_app.h"
#include "support/route_tour.h"
#include "support/screen_audit.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdio>

namespace {

struct Look {
    const char *language;
    bool dark;
    int width;
    QString tag() const
    {
        return QStringLiteral("%1 %2 %3px")
            .arg(QString::fromLatin1(language), dark ? QStringLiteral("dark") : QStringLiteral("light"))
            .arg(width);
    }
};

const Look kLooks[] = {{"en", false, 1280}, {"en", false, 380}, {"en", true, 1280}, {"en", true, 380},
                       {"fa", false, 1280}, {"fa", false, 380}, {"fa", true, 1280}, {"fa", true, 380}};

class ScreenChecks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ModalOverlay::setAnimationDuration(0, 0);
        server = new DevServer;
        ASSERT_TRUE(server->start()) << server->output().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    // Audits one page as it shows now; the faults go to the test's output, one per line.
    void audit(HomeApp &h, const QString &page, const QString &look, bool loaded)
    {
        const QString where = page + QStringLiteral(" (") + look + u')';
        QStringList faults;
        QWidget *window = h.app->window();
        if (!loaded)
            faults << QStringLiteral("still loading after 10 s");
        if (const QString error = shownError(window); !error.isEmpty())
            faults << QStringLiteral("shows an error: ") + error;
        audit::checkFits(window, faults);
        audit::checkContrast(window, faults);
        audit::checkNames(window, faults);
        faults.removeDuplicates();
        ++screens;
        for (const QString &f : faults) {
            if (isKnown(page + QStringLiteral(": ") + f)) {
                ++known;
                std::printf("[ known    ] %s: %s\n", qUtf8Printable(where), qUtf8Printable(f));
                continue;
            }
            ADD_FAILURE() << where.toStdString() << ": " << f.toStdString();
            ++failures;
        }
    }

    // Faults already written down in known_faults.txt, one "<role> <page>: <fault>" beginning a line
    // (the page as the output names it, without the look): they are counted and printed, and fail
    // nothing, so that the list only shrinks and every new fault fails.
    static bool isKnown(const QString &fault)
    {
        static const QStringList lines = [] {
            QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/tests/app_checks/known_faults.txt"));
            QStringList out;
            if (f.open(QIODevice::ReadOnly))
                for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
                    if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
                        out << line.trimmed();
            return out;
        }();
        for (const QString &line : lines)
            if (fault.startsWith(line))
                return true;
        return false;
    }

    void tour(HomeApp &h, const QString &role, const std::vector<TourStop> &stops)
    {
        for (const Look &look : kLooks) {
            applyLook(h, QString::fromLatin1(look.language), look.dark, look.width);
            for (const TourStop &stop : stops) {
                const bool loaded = visit(h, stop.location);
                audit(h, role + u' ' + stop.name, look.tag(), loaded);
            }
        }
    }

    void TearDown() override
    {
        std::printf("[ figures  ] %d screens x looks checked, %d new faults, %d known faults\n", screens, failures,
                    known);
    }

    static inline DevServer *server = nullptr;
    int screens = 0;
    int failures = 0;
    int known = 0;
};

TEST_F(ScreenChecks, SignedOut)
{
    HomeApp h(server->origin(), QStringLiteral("en"), QStringLiteral("light"), QSize(1280, 820));
    tour(h, QStringLiteral("signed out"),
         {{QStringLiteral("login"), QStringLiteral("/login")},
          {QStringLiteral("register"), QStringLiteral("/register")}});
}

TEST_F(ScreenChecks, EveryRole)
{
    for (const TourRole &role : tourRoles()) {
        HomeApp h(server->origin(), QStringLiteral("en"), QStringLiteral("light"), QSize(1280, 820));
        ASSERT_TRUE(h.signIn(QString::fromLatin1(role.user), QString::fromLatin1(role.password))) << role.user;
        tour(h, QString::fromLatin1(role.user), role.stops);
    }
}

} // namespace
