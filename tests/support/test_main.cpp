// Shared main of every test executable: a QApplication on the offscreen platform, then GoogleTest,
// with skips failing under CI unless allow-listed (support/skip_policy.h).
#include "core/logging/log_categories.h"
#include "support/skip_policy.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    vlog::installPlainHandler(); // log lines read as the program prints them
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VelmoraTests"));
    ::testing::InitGoogleTest(&argc, argv);
    skip_policy::installWhenInCi();
    return RUN_ALL_TESTS();
}
