/*
 * Builds a small fixed HTML page in memory, so that help can be shown without reading a file from
 * disk.
 */
#include "HelpIndex.h"

namespace gl {

// The index page shown when the program's folder holds no help files.
QString builtInHelpIndex(const QString& title)
{
    // QString::arg replaces both %1 marks, in the page title and in the heading. Any further
    // percent sign followed by a digit in this text would also be taken as a mark.
    return QStringLiteral(R"(<html><head><meta charset="utf-8"><title>%1 帮助</title></head><body>
<h1>%1 帮助</h1>
<h2>开始</h2>
<p>程序启动后先登录账套、年度和操作员。主窗口左侧是命令窗口，右侧是流程图；单击其中的功能即可打开。</p>
<h2>日常业务</h2>
<ul>
<li>凭证：填制凭证、出纳签字、审核凭证、查询凭证、记账。</li>
<li>出纳：现金日记账、银行日记账、资金日报表、支票登记簿、银行对账。</li>
<li>账簿：总账、余额表、明细账、序时账、多栏账、日记账、日报表。</li>
<li>辅助：客户往来、供应商往来、个人往来、部门核算、项目核算、现金流量表。</li>
<li>期末：转账定义、转账生成、对账、结账。</li>
</ul>
<h2>快捷键</h2>
<table border="1" cellpadding="4">
<tr><td>F1</td><td>帮助</td></tr>
<tr><td>F7</td><td>会计日历</td></tr>
<tr><td>F9</td><td>计算器</td></tr>
<tr><td>F12</td><td>显示命令窗口</td></tr>
<tr><td>Ctrl+A</td><td>快速登录</td></tr>
<tr><td>Ctrl+F6</td><td>在流程窗口中清除已退出站点留下的锁定记录（仅账套主管）</td></tr>
</table>
</body></html>)").arg(title);
}

} // namespace gl
