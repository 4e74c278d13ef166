#pragma once
// Pictures of the app for docs/screenshots, taken against the dev server. The fixture's tests are
// disabled (they are not a check, and they need a few seconds); run with
// --gtest_also_run_disabled_tests, they take the pictures when VELMORA_HOME_SCREENSHOTS names the
// folder to write to and skip otherwise.
#include "core/widgets/modal_overlay.h"
#include "support/dev_server.h"
#include "support/home_app.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>

#include <string>

inline QString outDir() { return qEnvironmentVariable("VELMORA_HOME_SCREENSHOTS"); }

inline void save(HomeApp &h, const char *name)
{
    pump(450);
    const QString path = outDir() + QStringLiteral("/home_") + QString::fromLatin1(name) + QStringLiteral(".png");
    EXPECT_TRUE(h.app->window()->grab().save(path)) << path.toStdString();
}

class HomeScreenshots : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (outDir().isEmpty())
            return;
        QDir().mkpath(outDir());
        ModalOverlay::setAnimationDuration(0, 0);
        server = new DevServer;
        ASSERT_TRUE(server->start()) << server->output().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (outDir().isEmpty())
            GTEST_SKIP() << "set VELMORA_HOME_SCREENSHOTS to a folder to take the pictures";
    }
    static inline DevServer *server = nullptr;
};
