#include "Functions.h"

#include "voucher/include/Peltra.h"

#include <QSet>

namespace gl::shell {

namespace {

struct Entry {
    const char* id;
    const char* caption;
    const char* parent;  // "" top; "-" dispatcher row that has no panel item
    Cmd cmd;
    int style;
    const char* arg;
    bool group;
};

constexpr Cmd L = Cmd::Launch;

Entry G(const char* id, const char* caption, const char* parent = "")
{
    return {id, caption, parent, Cmd::None, 0, "", true};
}
Entry F(const char* id, const char* caption, const char* parent, Cmd cmd = L, int style = 0, const char* arg = "")
{
    return {id, caption, parent, cmd, style, arg, false};
}

// The program's menu tree in panel order; groups carry ids of their own that the
// dispatcher does not run.
const QList<Entry>& entries()
{
    static const QList<Entry> list = {
        G("GL01", "设置"),
        F("GL010001", "会计科目", "GL01"),
        F("GL010002", "外币及汇率", "GL01"),
        F("GL010003", "期初余额", "GL01"),
        F("GL010004", "凭证类别", "GL01"),
        F("GL010005", "结算方式", "GL01", Cmd::Archive, 0, "AS018Q"),
        G("GL0100", "分类定义", "GL01"),
        F("GL010007", "客户分类", "GL0100", Cmd::Archive, 0, "AS010Q"),
        F("GL010008", "供应商分类", "GL0100", Cmd::Archive, 0, "AS004Q"),
        F("GL010009", "地区分类", "GL0100", Cmd::Archive, 0, "AS007Q"),
        G("GL0101", "编码档案", "GL01"),
        F("GL0101001", "职员档案", "GL0101", Cmd::Archive, 0, "AS020Q"),
        F("GL0101002", "部门档案", "GL0101", Cmd::Archive, 0, "AS021Q"),
        F("GL0101003", "客户档案", "GL0101", Cmd::Archive, 0, "AS011Q"),
        F("GL0101004", "供应商档案", "GL0101", Cmd::Archive, 0, "AS005Q"),
        F("GL0101005", "项目档案", "GL0101"),
        F("GL01011", "自定义项", "GL01"),
        F("GL0101201", "表结构设置", "GL01"),
        F("GL0101202", "科目备查项", "GL01"),
        G("GL0108", "选项与权限", "GL01"),
        F("GL010801", "选项", "GL0108", Cmd::Options),
        F("GL010802", "数据权限设置", "GL0108"),
        F("GL010803", "金额权限设置", "GL0108"),
        F("GL010804", "套打模板工具", "GL0108"),

        G("GL02", "凭证"),
        F("GL0201", "填制凭证", "GL02", Cmd::Voucher, Pz_ZD),
        F("GL0203", "出纳签字", "GL02", Cmd::Voucher, Pz_CNQZ),
        F("GL1803", "主管签字", "GL02", Cmd::Voucher, Pz_CNQZ, "MASTER"),
        F("GL0204", "审核凭证", "GL02", Cmd::Voucher, Pz_SH),
        F("GL0205", "查询凭证", "GL02", Cmd::Voucher, Pz_CX),
        F("GL0206", "打印凭证", "GL02", Cmd::Voucher, Pz_Prn),
        F("GL0207", "科目汇总", "GL02"),
        F("GL0212", "摘要汇总", "GL02"),
        F("GL0208", "记账", "GL02"),
        F("GL0209", "恢复记账前状态", "GL02"),
        F("GL0210", "常用摘要", "GL02"),
        F("GL0211", "常用凭证", "GL02"),
        F("GL0214", "现金流量凭证查询", "GL02"),

        G("GL04", "出纳"),
        F("GL0401", "现金日记账", "GL04"),
        F("GL0403", "银行日记账", "GL04"),
        F("GL0405", "资金日报表", "GL04"),
        G("GL04P", "账簿打印", "GL04"),
        F("GL0402", "现金日记账打印", "GL04P"),
        F("GL0404", "银行日记账打印", "GL04P"),
        F("GL0406", "支票登记簿", "GL04"),
        G("GL0407", "银行对账", "GL04"),
        F("GL040701", "银行对账期初", "GL0407"),
        F("GL040702", "银行对账单", "GL0407"),
        F("GL040703", "银行对账", "GL0407"),
        F("GL040704", "余额调节表", "GL0407"),
        F("GL040705", "查询对账勾对情况", "GL0407"),
        F("GL040706", "核销银行账", "GL0407"),
        F("GL0408", "长期未达审计", "GL04"),

        G("GL03", "账簿"),
        F("GL0301", "总账", "GL03"),
        F("GL0303", "余额表", "GL03"),
        F("GL030501", "明细账", "GL03"),
        F("GL0308", "序时账", "GL03"),
        F("GL030901", "多栏账", "GL03"),
        F("GL031501", "综合多栏账", "GL03"),
        F("GL0312", "日记账", "GL03"),
        F("GL0314", "日报表", "GL03"),
        F("GL8901", "科目辅助明细账", "GL03", Cmd::CodeAccBook),
        F("GL8902", "科目辅助总账", "GL03", Cmd::CodeAccBook),
        F("GL010404", "科目备查资料", "GL03"),
        F("GL0088", "账表管理", "GL03"),
        G("GL03P", "账簿打印", "GL03"),
        F("GL0302", "总账打印", "GL03P"),
        F("GL0304", "余额表打印", "GL03P"),
        F("GL0307", "明细账打印", "GL03P"),
        F("GL0311", "多栏账打印", "GL03P"),
        F("GL0313", "日记账打印", "GL03P"),

        G("GL05", "辅助"),
        G("GL0501", "客户往来辅助账", "GL05"),
        G("GL1601", "客户往来余额表", "GL0501"),
        F("GL160101", "客户科目余额表", "GL1601"),
        F("GL160102", "客户余额表", "GL1601"),
        F("GL160103", "客户三栏余额表", "GL1601"),
        F("GL160104", "客户部门余额表", "GL1601"),
        F("GL160105", "客户项目余额表", "GL1601"),
        F("GL160106", "客户业务员余额表", "GL1601"),
        F("GL160107", "客户分类余额表", "GL1601"),
        F("GL160108", "客户地区分类余额表", "GL1601"),
        G("GL1602", "客户往来明细账", "GL0501"),
        F("GL160201", "客户科目明细账", "GL1602"),
        F("GL160202", "客户明细账", "GL1602"),
        F("GL160203", "客户三栏明细账", "GL1602"),
        F("GL160204", "客户部门明细账", "GL1602"),
        F("GL160205", "客户项目明细账", "GL1602"),
        F("GL160206", "客户业务员明细账", "GL1602"),
        F("GL160207", "客户分类明细账", "GL1602"),
        F("GL160208", "客户地区分类明细账", "GL1602"),
        F("GL160209", "客户多栏明细账", "GL1602"),
        F("GL1603", "客户往来两清", "GL0501"),
        F("GL1604", "客户往来催款单", "GL0501"),
        F("GL1605", "客户往来账龄分析", "GL0501"),
        F("GL1606", "客户往来明细账打印", "GL0501"),
        F("GL1607", "客户往来多栏账打印", "GL0501"),
        G("GL0502", "供应商往来辅助账", "GL05"),
        G("GL1701", "供应商往来余额表", "GL0502"),
        F("GL170101", "供应商科目余额表", "GL1701"),
        F("GL170102", "供应商余额表", "GL1701"),
        F("GL170103", "供应商三栏余额表", "GL1701"),
        F("GL170104", "供应商部门余额表", "GL1701"),
        F("GL170105", "供应商项目余额表", "GL1701"),
        F("GL170106", "供应商业务员余额表", "GL1701"),
        F("GL170107", "供应商分类余额表", "GL1701"),
        F("GL170108", "供应商地区分类余额表", "GL1701"),
        G("GL1702", "供应商往来明细账", "GL0502"),
        F("GL170201", "供应商科目明细账", "GL1702"),
        F("GL170202", "供应商明细账", "GL1702"),
        F("GL170203", "供应商三栏明细账", "GL1702"),
        F("GL170204", "供应商部门明细账", "GL1702"),
        F("GL170205", "供应商项目明细账", "GL1702"),
        F("GL170206", "供应商业务员明细账", "GL1702"),
        F("GL170207", "供应商分类明细账", "GL1702"),
        F("GL170208", "供应商地区分类明细账", "GL1702"),
        F("GL170209", "供应商多栏明细账", "GL1702"),
        F("GL1703", "供应商往来两清", "GL0502"),
        F("GL1704", "供应商往来对账单", "GL0502"),
        F("GL1705", "供应商往来账龄分析", "GL0502"),
        F("GL1706", "供应商往来明细账打印", "GL0502"),
        F("GL1707", "供应商往来多栏账打印", "GL0502"),
        G("GL10", "个人往来", "GL05"),
        G("GL1001", "个人往来余额表", "GL10"),
        F("GL100101", "科目余额表", "GL1001"),
        F("GL100102", "部门余额表", "GL1001"),
        F("GL100103", "个人余额表", "GL1001"),
        F("GL100104", "三栏式余额表", "GL1001"),
        G("GL1002", "个人往来明细账", "GL10"),
        F("GL100201", "科目明细账", "GL1002"),
        F("GL100202", "部门明细账", "GL1002"),
        F("GL100203", "个人明细账", "GL1002"),
        F("GL100204", "三栏式明细账", "GL1002"),
        F("GL100205", "多栏式明细账", "GL1002"),
        F("GL1004", "个人往来清理", "GL10"),
        F("GL1005", "个人往来催款单", "GL10"),
        F("GL1006", "个人往来账龄分析", "GL10"),
        F("GL1003", "个人往来明细账打印", "GL10"),
        G("GL11", "部门核算", "GL05"),
        G("GL1101", "部门总账", "GL11"),
        F("GL110101", "部门科目总账", "GL1101"),
        F("GL110102", "部门总账", "GL1101"),
        F("GL110103", "部门三栏式总账", "GL1101"),
        G("GL1102", "部门明细账", "GL11"),
        F("GL110201", "部门科目明细账", "GL1102"),
        F("GL110202", "部门明细账", "GL1102"),
        F("GL110203", "部门三栏式明细账", "GL1102"),
        F("GL110204", "部门多栏式明细账", "GL1102"),
        F("GL1104", "部门收支分析", "GL11"),
        G("GL1103", "部门账簿打印", "GL11"),
        F("GL110301", "部门三栏明细账打印", "GL1103"),
        F("GL110302", "部门多栏明细账打印", "GL1103"),
        G("GL12", "项目核算", "GL05"),
        G("GL1203", "项目总账", "GL12"),
        F("GL120301", "项目科目总账", "GL1203"),
        F("GL120302", "项目总账", "GL1203"),
        F("GL120303", "项目三栏式总账", "GL1203"),
        F("GL120304", "项目分类总账", "GL1203"),
        F("GL120305", "部门项目总账", "GL1203"),
        G("GL1204", "项目明细账", "GL12"),
        F("GL120401", "项目科目明细账", "GL1204"),
        F("GL120402", "项目明细账", "GL1204"),
        F("GL120403", "项目三栏式明细账", "GL1204"),
        F("GL120404", "部门项目明细账", "GL1204"),
        F("GL120405", "项目分类明细账", "GL1204"),
        F("GL120406", "项目多栏式明细账", "GL1204"),
        F("GL120407", "项目分类多栏式明细账", "GL1204"),
        F("GL1206", "项目统计表", "GL12"),
        F("GL120701", "在建工程项目开支情况表", "GL12"),
        F("GL120702", "项目资产明细表", "GL12"),
        G("GL1205", "项目账簿打印", "GL12"),
        F("GL120501", "项目三栏明细账打印", "GL1205"),
        F("GL120502", "项目多栏明细账打印", "GL1205"),
        G("GL13", "现金流量表", "GL05"),
        F("GL1301", "现金流量明细表", "GL13"),
        F("GL1302", "现金流量统计表", "GL13"),
        F("GL1802", "零统对账查询", "GL05"),

        G("GL15", "期末"),
        F("GL1500", "转账生成", "GL15"),
        G("GL15D", "转账定义", "GL15"),
        F("GL1501", "自定义结转", "GL15D"),
        F("GL1503", "对应结转", "GL15D"),
        F("GL1505", "销售成本结转", "GL15D"),
        F("GL1506", "售价(计划价)销售成本结转", "GL15D"),
        F("GL1507", "汇兑损益", "GL15D"),
        F("GL1509", "期间损益", "GL15D"),
        F("GL1511", "对账", "GL15"),
        F("GL1512", "结账", "GL15"),

        // Dispatcher rows without a panel item of their own in "GL".
        F("GF011201", "公司签名", "-", Cmd::Group),
        F("GF011202", "科目引入设置", "-", Cmd::Group),
        F("GF011203", "科目清理", "-", Cmd::Group),
    };
    return list;
}

FunctionRow toRow(const Entry& e, const QString& id)
{
    return FunctionRow{id, QString::fromUtf8(e.caption), e.cmd, e.style, QString::fromUtf8(e.arg)};
}

// Digits of the GL ids that the GF table runs under "GF".
bool inGfTable(const QString& glId)
{
    static const QStringList ids = {
        "GL010001", "GL010002", "GL010003", "GL010004", "GL010005", "GL0101002", "GL01011",
        "GL010801", "GL010802", "GL010803", "GL010804", "GL0201", "GL0203", "GL1803", "GL0204",
        "GL0205", "GL0206", "GL0207", "GL0208", "GL0209", "GL0210", "GL0211", "GL0212",
        "GL0401", "GL0402", "GL0403", "GL0404", "GL0405", "GL040704", "GL040705", "GL040706",
        "GL0301", "GL0303", "GL030501", "GL0308", "GL030901", "GL031501", "GL0312", "GL0314",
        "GL110101", "GL110102", "GL110103", "GL110201", "GL110202", "GL110203", "GL110204",
        "GL1104", "GL1802", "GL0302", "GL0304", "GL0307", "GL0311", "GL0313", "GL110301",
        "GL110302", "GL120501", "GL1500", "GL1501", "GL1503", "GL1505", "GL1506", "GL1507",
        "GL1509", "GL1511", "GL1512", "GL0101201", "GL0101202", "GL0088", "GL010404", "GL0214",
    };
    return ids.contains(glId);
}

} // namespace

const QList<FunctionRow>& glFunctionTable()
{
    static const QList<FunctionRow> rows = [] {
        QList<FunctionRow> out;
        for (const Entry& e : entries())
            if (!e.group) out.append(toRow(e, QString::fromLatin1(e.id)));
        return out;
    }();
    return rows;
}

const QList<FunctionRow>& gfFunctionTable()
{
    static const QList<FunctionRow> rows = [] {
        QList<FunctionRow> out;
        for (const Entry& e : entries()) {
            const QString id = QString::fromLatin1(e.id);
            if (!e.group && id.startsWith(QLatin1String("GL")) && inGfTable(id))
                out.append(toRow(e, QStringLiteral("GF") + id.mid(2)));
        }
        out.append({QStringLiteral("GF0110"), QStringLiteral("公司设置"), Cmd::Group, 0, {}});
        out.append({QStringLiteral("GF011201"), QStringLiteral("公司签名"), Cmd::Group, 0, {}});
        out.append({QStringLiteral("GF011202"), QStringLiteral("科目引入设置"), Cmd::Group, 0, {}});
        out.append({QStringLiteral("GF011203"), QStringLiteral("科目清理"), Cmd::Group, 0, {}});
        out.append({QStringLiteral("GF011204"), QStringLiteral("集团任务"), Cmd::Group, 0, {}});
        out.append({QStringLiteral("GF011205"), QStringLiteral("集团日志"), Cmd::Group, 0, {}});
        out.append({QStringLiteral("GF0111"), QString(), Cmd::None, 0, {}});
        out.append({QStringLiteral("GF0112"), QString(), Cmd::None, 0, {}});
        return out;
    }();
    return rows;
}

const FunctionRow* findFunction(const QString& id, bool groupMode)
{
    for (const FunctionRow& r : groupMode ? gfFunctionTable() : glFunctionTable())
        if (r.id == id) return &r;
    return nullptr;
}

QList<QPair<QString, QString>> functionNameRows()
{
    QList<QPair<QString, QString>> out;
    QSet<QString> seen;
    auto add = [&](const QString& id, const QString& name) {
        if (id.isEmpty() || name.isEmpty() || seen.contains(id)) return;
        seen.insert(id);
        out.append({id, name});
    };
    for (const FunctionRow& r : glFunctionTable()) add(r.id, r.caption);
    for (const FunctionRow& r : gfFunctionTable()) add(r.id, r.caption);
    // Archive editors run under the suite's ids.
    for (const FunctionRow& r : glFunctionTable())
        if (r.cmd == Cmd::Archive) add(r.arg, r.caption);
    // Ids that windows begin as tasks or ask as rights besides the menu's own.
    static const char* const extra[][2] = {
        {"GL010301", "期初余额"},       {"GL010302", "期初余额查询"},
        {"GF010301", "期初余额"},       {"GF010302", "期初余额查询"},
        {"GL010402", "科目备查资料查询"}, {"GL010403", "科目备查资料录入"},
        {"GL0077", "现金流量"},         {"GF0077", "现金流量"},
        {"GL0107", "明细权限"},         {"GL0109", "账簿清理"},
        {"GL0305", "明细账"},           {"SYSLOCK4", "审核凭证"},
        // Tasks that windows of the program hold while they are open or while they work.
        {"GL0066", "查辅助明细"},       {"GF0066", "查辅助明细"},
        {"GL0202", "整理凭证"},         {"GF0202", "整理凭证"},
        {"GL0213", "复制凭证"},         {"GF0213", "复制凭证"},
        {"GL020701", "科目汇总表(专项明细)"}, {"GF020701", "科目汇总表(专项明细)"},
        {"GL020702", "科目汇总表(详细信息)"}, {"GF020702", "科目汇总表(详细信息)"},
        {"GL0306", "月份综合明细账"},   {"GF0306", "月份综合明细账"},
        {"GL0309", "多栏账定义"},       {"GF0309", "多栏账定义"},
        {"GL0310", "多栏账"},           {"GF0310", "多栏账"},
        {"GL0315", "综合多栏账定义"},   {"GF0315", "综合多栏账定义"},
        {"GL0316", "综合多栏账"},       {"GF0316", "综合多栏账"},
        {"GL1208", "零统对账表"},       {"GF1208", "零统对账表"},
        // The generation tasks of the transfer kinds.
        {"GL1502", "自定义转账生成"},   {"GF1502", "自定义转账生成"},
        {"GL1504", "对应结转生成"},     {"GF1504", "对应结转生成"},
        {"GL1508", "汇兑损益结转生成"}, {"GF1508", "汇兑损益结转生成"},
        {"GL1510", "期间损益结转生成"}, {"GF1510", "期间损益结转生成"},
    };
    for (const auto& e : extra) add(QString::fromLatin1(e[0]), QString::fromUtf8(e[1]));
    return out;
}

ui::MenuTreePtr buildMenuTree(const QString& subSys)
{
    auto tree = std::make_shared<ui::MenuTree>();
    const bool gf = subSys == QLatin1String("GF");
    auto map = [gf](const QString& id) { return gf && id.startsWith(QLatin1String("GL")) ? QStringLiteral("GF") + id.mid(2) : id; };
    for (const Entry& e : entries()) {
        const QString id = QString::fromLatin1(e.id);
        const QString parent = QString::fromLatin1(e.parent);
        if (parent == QLatin1String("-")) continue;
        if (!e.group && gf && !inGfTable(id)) continue;
        tree->add(map(id), QString::fromUtf8(e.caption), map(parent));
    }
    if (gf) {
        tree->add(QStringLiteral("GF0110G"), QStringLiteral("集团"));
        tree->add(QStringLiteral("GF0110"), QStringLiteral("公司设置"), QStringLiteral("GF0110G"));
        tree->add(QStringLiteral("GF011201"), QStringLiteral("公司签名"), QStringLiteral("GF0110G"));
        tree->add(QStringLiteral("GF011202"), QStringLiteral("科目引入设置"), QStringLiteral("GF0110G"));
        tree->add(QStringLiteral("GF011203"), QStringLiteral("科目清理"), QStringLiteral("GF0110G"));
        tree->add(QStringLiteral("GF011204"), QStringLiteral("集团任务"), QStringLiteral("GF0110G"));
        tree->add(QStringLiteral("GF011205"), QStringLiteral("集团日志"), QStringLiteral("GF0110G"));
    }
    return tree;
}

ui::FlowDefinition mainFlow(const QString& subSys)
{
    const QString p = subSys == QLatin1String("GF") ? QStringLiteral("GF") : QStringLiteral("GL");
    auto n = [&](const char* digits, const char* caption, int col, int row) {
        return ui::FlowNode{p + QLatin1String(digits), QString::fromUtf8(caption), col, row};
    };
    ui::FlowDefinition d;
    d.nodes = {
        n("010001", "会计科目", 0, 0), n("010004", "凭证类别", 0, 1), n("010003", "期初余额", 0, 2),
        n("0201", "填制凭证", 1, 1), n("0203", "出纳签字", 2, 0), n("0204", "审核凭证", 2, 1),
        n("0205", "查询凭证", 2, 2), n("0208", "记账", 3, 1), n("1500", "转账生成", 4, 0),
        n("1511", "对账", 4, 1), n("1512", "结账", 4, 2), n("0301", "总账", 3, 3),
        n("0303", "余额表", 2, 3), n("030501", "明细账", 4, 3), n("0401", "现金日记账", 1, 3),
    };
    auto e = [&](const char* a, const char* b) { return ui::FlowEdge{p + QLatin1String(a), p + QLatin1String(b)}; };
    d.edges = {e("010001", "010004"), e("010004", "010003"), e("010004", "0201"), e("0201", "0204"),
               e("0203", "0204"), e("0204", "0208"), e("0208", "1500"), e("1500", "1511"),
               e("1511", "1512"), e("0208", "0301")};
    return d;
}

} // namespace gl::shell
