#pragma once
// An amount in Chinese capitals as vouchers and cheques print it.
#include "platform/db/Money.h"

#include <QString>

namespace gl {

// 1234.56 -> 壹仟贰佰叁拾肆元伍角陆分, 100 -> 壹佰元整; negative amounts begin with 负.
QString moneyCapitals(const Money& m);

} // namespace gl
