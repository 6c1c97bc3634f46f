#pragma once
// The ledger check bound to a logged-in session: its options, month texts and the names of
// auxiliary keys.
#include "DzEngine.h"

namespace gl {
class SysObject;
}

namespace gl::periodend {

DzOptions dzOptions(SysObject& sys);
std::unique_ptr<DzEngine> makeDzEngine(SysObject& sys);

} // namespace gl::periodend
