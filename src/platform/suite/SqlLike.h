#pragma once
// The LIKE helpers live with the database kit; the archive code keeps its names.
#include "platform/db/SqlLike.h"

namespace gl::suite {
using gl::likeClause;
using gl::likeContains;
using gl::likeEscape;
using gl::likePrefix;
} // namespace gl::suite
