// Each of the six kinds of the generation window fills its list: none says it is not provided.
#include "TransferFixture.h"

#include "periodend/transfer/gen/frmZZSC.h"
#include "platform/ui/MsgBox.h"

#include <QRadioButton>

using namespace gl;
using namespace gl::test;
using namespace gl::transfer;

TEST(TransferKinds, EveryKindOfTheWindowIsServed)
{
    TransferEnv e(false, QStringLiteral("2026-02-10"), 1);
    ui::setMessageScript([](const ui::ShownMessage&) { return int(ui::vbOK); });
    frmZZSC w(e.sys, e.lo.get());
    w.show();
    for (QRadioButton* opt : {w.optZDYZZ, w.optDYJZ1, w.optXSCBJZ, w.OptSJXSCBJZ, w.optHDSYJZ, w.optQJSYJZ}) {
        ui::clearShownMessages();
        opt->click();
        for (const ui::ShownMessage& m : ui::shownMessages())
            EXPECT_FALSE(m.text.contains(QStringLiteral("尚未提供"))) << opt->text().toStdString() << ": " << m.text.toStdString();
    }
    ui::clearMessageScript();
}
