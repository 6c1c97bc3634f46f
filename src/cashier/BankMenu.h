#pragma once
// The shared right-click menu as the bank windows show it: the items of the asked keywords in
// the menu's own order and with its captions, built once per window.
#include "platform/ui/ToolTable.h"

#include <QStringList>
#include <functional>

namespace gl::cashier {

// Entries of the keywords (separators included) in the shared menu's order; each runs
// run(item name), e.g. run("rPrint"). 打印 shows Ctrl+P. Each entry follows the toolbar button
// of its keyword ("dout" for "dataout") where the window has one.
QList<ui::MenuEntry> sharedMenuEntries(const QStringList& keywords, const std::function<void(const QString&)>& run);

} // namespace gl::cashier
