#pragma once
// Launchers of the report manager (GL0088), the memo report (GL010404) and the
// continuous-paper template tool (GL010804).
#include "books/ledger/LedgerArea.h"

#include <memory>

class QWidget;

namespace gl {
class frmZwTdTool;
}

namespace gl::books::reports {

using LauncherSetter = ledger::LauncherSetter;
void RegisterReportsArea(const LauncherSetter& setLauncher);

// The template tool on the session's data folder and client print file; it copies from the
// sets and years where the operator holds its right. Null without a session.
std::unique_ptr<frmZwTdTool> MakeTemplateTool(QWidget* parent = nullptr);
// The same, shown modally.
void ShowTemplateTool();

} // namespace gl::books::reports
