// Byte lengths of text columns and edits kept within them, on character boundaries.
#include "platform/db/TextBytes.h"

#include <gtest/gtest.h>

using namespace gl;

namespace {
const QString E = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, four bytes
QString A(int n) { return QString(n, QLatin1Char('a')); }
} // namespace

TEST(TextBytes, CountsAndCutsOnCharacterBoundaries)
{
    EXPECT_EQ(textBytes(QStringLiteral("ab付")), 4);
    EXPECT_EQ(textBytes(E), 4);
    struct Case { QString text; int bytes; QString cut; };
    const Case cases[] = {
        {A(3) + E, 6, A(3)},          // the emoji would end inside its pair: left out whole
        {A(3) + E, 7, A(3) + E},
        {QStringLiteral("付款"), 3, QStringLiteral("付")},
        {QStringLiteral("付款"), 0, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(cutTextBytes(c.text, c.bytes), c.cut) << c.bytes;
}

TEST(TextBytes, EditsKeepWhatFitsOfWhatWasInserted)
{
    struct Case { QString before, after; int bytes; QString out; };
    const Case cases[] = {
        {A(5), A(5) + QStringLiteral("xyz"), 7, A(5) + QStringLiteral("xy")},           // typed or pasted at the end
        {QStringLiteral("ab"), QStringLiteral("a") + E + E + QStringLiteral("b"), 7, QStringLiteral("a") + E + QStringLiteral("b")}, // in the middle
        {A(4), A(4) + E, 7, A(4)},                                                      // never half an emoji
        {A(4) + E, A(4) + E + E, 12, A(4) + E + E},                                     // same character again: fits
        {A(6), A(6), 4, A(4)},                                                          // already too long: cut
        {A(5), A(3), 4, A(3)},                                                          // deleting always goes
    };
    for (const Case& c : cases) EXPECT_EQ(fitEditBytes(c.before, c.after, c.bytes), c.out) << c.after.toStdString();
}
