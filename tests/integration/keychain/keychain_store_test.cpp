#include "core/services/secret_store.h"
#include "support/async.h"

#include <gtest/gtest.h>

namespace {

TEST(KeychainSecretStore, RoundTripsThroughTheSecretService)
{
    KeychainSecretStore store(QStringLiteral("VelmoraTest"));
    EXPECT_FALSE(await(store.read(QStringLiteral("auth_token"))).has_value());
    await(store.write(QStringLiteral("auth_token"), QStringLiteral("tök-1")));
    await(store.write(QStringLiteral("session_cookie"), QStringLiteral("corvane_session=abc")));
    EXPECT_EQ(await(store.read(QStringLiteral("auth_token"))).value_or(QString()), QStringLiteral("tök-1"));

    // A second instance (the next start of the program) sees the same values.
    KeychainSecretStore again(QStringLiteral("VelmoraTest"));
    EXPECT_EQ(await(again.read(QStringLiteral("session_cookie"))).value_or(QString()),
              QStringLiteral("corvane_session=abc"));

    await(store.remove(QStringLiteral("auth_token")));
    await(store.remove(QStringLiteral("auth_token"))); // absent: not an error
    EXPECT_FALSE(await(again.read(QStringLiteral("auth_token"))).has_value());
}

} // namespace
