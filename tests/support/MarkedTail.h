#pragma once
// The tail of the books that carry the program's mark, read back from a print's text.
#include "platform/session/SysObject.h"

#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

namespace gl::test {

// "核算单位：" + unit, "打印日期：" + today, "制表：" + operator and "[Norvale软件]", and no
// other "单位：" than 核算单位 (or a quantity's 数量单位/计量单位).
inline void expectMarkedTail(const QString& text, const SysObject& sys)
{
    const QString expected[] = {QStringLiteral("核算单位：") + sys.AccInfo().UnitName.trimmed(),
                                QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")),
                                QStringLiteral("制表：") + sys.CurUser().Name.trimmed(),
                                QStringLiteral("[Norvale软件]")};
    for (const QString& t : expected) EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("(^|[^算量])单位："))));
}

} // namespace gl::test
