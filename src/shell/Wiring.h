#pragma once
// Connects the functions of the other areas (voucher window, archives, openings, posting)
// to the main window's commands, and the per-login set-up they need.

namespace gl {
// Once, before the main window loads.
void registerFunctions();
// After every login, re-login and quick login, once the session object is ready.
void afterSessionOpened();
} // namespace gl
