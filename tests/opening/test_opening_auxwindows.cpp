// Every auxiliary kind whose opening is not typed in the grid has its opening window: the
// double-click of the opening window never falls to "no such window".
#include "opening/QcMod.h"

#include <gtest/gtest.h>

using namespace gl::opening;

TEST(OpeningAuxWindows, EveryKindThatLeavesTheGridHasAWindow)
{
    for (int flags = 0; flags < 32; ++flags) {
        const bool person = flags & 1, cus = flags & 2, sup = flags & 4, dept = flags & 8, item = flags & 16;
        const QString fz = FzhsType(person, cus, sup, dept, item);
        if (fz.isEmpty()) continue;
        for (int display = 0; display < 4; ++display) {
            const bool cusDisplay = display & 1, venDisplay = display & 2;
            // Customer or supplier accounts without their display option are typed in the grid.
            const bool typed = (fz == QLatin1String("U") && !cusDisplay) || (fz == QLatin1String("P") && !venDisplay);
            const QString window = AuxWindowFor(fz, cusDisplay, venDisplay);
            EXPECT_EQ(window.isEmpty(), typed) << fz.toStdString() << " display " << display;
            if (!typed) { EXPECT_TRUE(window == QLatin1String("frmWL") || window == QLatin1String("frmBmxm")) << fz.toStdString(); }
        }
    }
}
