#pragma once
// A test suite that shares one dev server: started once for the suite, its data and fault switches
// reset before each test, and the client pointed at it.
#include "core/config/app_config.h"
#include "support/dev_server.h"

#include <gtest/gtest.h>

class DevServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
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
        ASSERT_TRUE(server && server->isRunning());
        AppConfig::setServerOriginForTesting(server->origin());
        server->admin(QStringLiteral("reset"));
    }

    static inline DevServer *server = nullptr;
};
