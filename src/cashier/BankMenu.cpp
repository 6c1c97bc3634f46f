/*
 * Builds a bank window's context menu by filtering the shared menu's items, keeping their order,
 * and binding each one to the caller's handler.
 */
#include "cashier/BankMenu.h"

#include "books/frame/BookCommands.h"

namespace gl::cashier {

QList<ui::MenuEntry> sharedMenuEntries(const QStringList& keywords, const std::function<void(const QString&)>& run)
{
    QList<ui::MenuEntry> out;
    for (const RightMenuItem& item : rightMenuItems()) {
        if (!keywords.contains(item.keyword)) continue;
        const QString name = item.name;
        std::function<void()> f;
        // A separator keeps an empty function; the others hold copies of run and name, so they
        // stay callable after this loop.
        if (item.caption != QLatin1String("-")) f = [run, name] { run(name); };
        // The bank windows' toolbar keys are the menu's keywords, "dout" for 数据输出.
        const QString button = item.keyword == QLatin1String("dataout") ? QStringLiteral("dout") : item.keyword;
        out.append({name, item.caption, f, item.keyword == QLatin1String("print") ? QStringLiteral("Ctrl+P") : QString(), button});
    }
    return out;
}

} // namespace gl::cashier
