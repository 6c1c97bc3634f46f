#pragma once
// Which tests depend on the database backend. A test that never asks for a backend
// (no TestDb, no usingPostgres()) gives the same result on every backend; the SQLite run
// leaves a mark for it and the PostgreSQL run leaves it out.

namespace gl::test {

// Called whenever a test asks which backend it runs on.
void noteBackendUse();

// Installs the marking (SQLite run) or the filter (PostgreSQL run); call after
// InitGoogleTest and before RUN_ALL_TESTS.
void installBackendFilter();

} // namespace gl::test
