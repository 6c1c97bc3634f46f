#pragma once
// Launchers of the report manager (GL0088), the memo report (GL010404) and the
// continuous-paper template tool (GL010804).
#include "books/ledger/LedgerArea.h"

namespace gl::books::reports {

using LauncherSetter = ledger::LauncherSetter;
void RegisterReportsArea(const LauncherSetter& setLauncher);

// The template tool, modal, on the session's program folder and client print file.
void ShowTemplateTool();

} // namespace gl::books::reports
