/*
 * Checks that a password hash accepts its own password alone and does not contain its text.
 */
#include "platform/login/PasswordHash.h"

#include <gtest/gtest.h>

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    const QString h = gl::hashPassword(QStringLiteral("秘密-pw"));
    EXPECT_TRUE(h.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(h.contains(QStringLiteral("秘密")));
    EXPECT_TRUE(gl::verifyPassword(h, QStringLiteral("秘密-pw")));
    EXPECT_FALSE(gl::verifyPassword(h, QStringLiteral("秘密-PW")));
    // An empty stored value matches nothing, not even an empty password.
    EXPECT_FALSE(gl::verifyPassword(QString(), QString()));
    EXPECT_FALSE(gl::verifyPassword(QStringLiteral("plain"), QStringLiteral("plain")));
    EXPECT_NE(gl::hashPassword(QStringLiteral("x")), gl::hashPassword(QStringLiteral("x"))); // salted
}
