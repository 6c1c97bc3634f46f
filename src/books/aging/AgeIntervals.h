#pragma once
// The aging and dunning books read the day intervals kept below them; their names are the
// books' own here.
#include "common/ledger/AgeIntervals.h"

namespace gl::books::aging {
using namespace gl::aging;
} // namespace gl::books::aging
