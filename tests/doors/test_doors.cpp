// Every door of the table, tried the same way.
#include "DoorTable.h"

#include <gtest/gtest.h>

using namespace gl::test::doors;

namespace {

// The parameter is a pointer to a row of doorTable(), so the table must neither move nor shrink
// until the last test has run.
class Doors : public ::testing::TestWithParam<const Door*> {};

std::vector<const Door*> allDoors()
{
    std::vector<const Door*> out;
    for (const Door& d : doorTable()) out.push_back(&d);
    return out;
}

} // namespace

TEST_P(Doors, EachDoorChecksTheRightsItsConditionDialogChecks)
{
    const Door& d = *GetParam();
    SCOPED_TRACE(QString::fromUtf8(d.door).toStdString() + " without " + QString::fromUtf8(d.leftOut).toStdString());
    ASSERT_TRUE(d.open);
    const DoorSeen seen = d.open();
    const QString refusal = QString::fromUtf8(d.refusal);
    // An empty refusal marks a door that has to open: sw9_pzhz_own_type must show 1001 and 100.00,
    // while sw9_pzhz_all_types must give its message and open nothing.
    if (!refusal.isEmpty()) {
        EXPECT_TRUE(seen.messages.contains(refusal)) << "messages: " << seen.messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(seen.opened) << "the door opened after its refusal";
    } else {
        EXPECT_TRUE(seen.opened) << "messages: " << seen.messages.join(QStringLiteral(" | ")).toStdString();
        for (const QString& t : d.allowed) EXPECT_TRUE(seen.shown.contains(t)) << "not shown: " << t.toStdString();
    }
    // This runs after a refusal too, because a dialog can leak by itself: summary() adds the type
    // list to shown before it clicks.
    for (const QString& t : d.forbidden) EXPECT_FALSE(seen.shown.contains(t)) << "shown outside the rights: " << t.toStdString();
}

// GoogleTest takes the id as part of the test name, so ids must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Doors, ::testing::ValuesIn(allDoors()), [](const ::testing::TestParamInfo<const Door*>& i) {
    return std::string(i.param->id);
});
// Rows come from the families' files; a build with none of them still runs.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Doors);
