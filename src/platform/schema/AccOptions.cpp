/*
 * Holds the starting option rows of an account set as one constant table and writes them to
 * AccInformation. optionRows builds the table once and hands out a reference; insertOptionRows
 * walks it and sends one parameterised INSERT per row. A changed default or a new option therefore
 * needs an edit in the table alone, except for the one option whose starting value differs from
 * its default.
 */
#include "AccOptions.h"
#include "SchemaSteps.h"

namespace gl::schema {

// The table is built on the first call and shared by later ones. A row is identified by system and
// number together, since number 1 occurs under GL, AA, AR, AP and GF alike, so a new row needs a
// number still free within its system. The gaps, such as GL 67 to 69, are no error: numbers used
// by other code must not move to close them. A row that ends after seven values takes enable =
// true from the struct; GL 93 to 96 spell out false to switch it off.
const QList<OptionRow>& optionRows()
{
    // Numbers 40, 41 (AA) and 54, 55, 70, 80, 81, 93 to 95 (GL) are fixed by the code that
    // reads or adds those rows; the rest are numbered in order. The rows that code adds carry
    // the same bVisible and bEnable as its inserts give them.
    static const QList<OptionRow> rows = {
        // Vouchers
        {"GL", 1, "bMakShtSort", "制单序时控制", "Boolean", "True", true},
        {"GL", 2, "iCashKmCtl", "赤字控制", "Integer", "0", true},
        {"GL", 3, "bProofModify", "允许修改、作废他人填制的凭证", "Boolean", "True", true},
        {"GL", 4, "bCheque", "支票控制", "Boolean", "False", true},
        {"GL", 5, "bVouchCode", "制单权限控制到科目", "Boolean", "False", true},
        {"GL", 6, "bVouchCtlPZLB", "制单权限控制到凭证类别", "Boolean", "False", true},
        {"GL", 7, "bYSOut", "超出预算允许保存", "Boolean", "True", true},
        {"GL", 8, "bMoneyAuthCtl", "操作员进行金额权限控制", "Boolean", "False", true},
        {"GL", 9, "bUseCHKM", "可以使用存货受控科目", "Boolean", "False", true},
        {"GL", 10, "bUseYSKM", "可以使用应收受控科目", "Boolean", "False", true},
        {"GL", 11, "bUseYFKM", "可以使用应付受控科目", "Boolean", "False", true},
        {"GL", 12, "bProofSndSprt", "手工编号", "Boolean", "False", true},
        {"GL", 13, "iPZDisp", "合并凭证显示、打印", "Integer", "0", true},
        {"GL", 14, "bMakShtCtl", "预算控制", "Boolean", "False", true},
        {"GL", 15, "iPlanCtlStl", "精细预算控制", "Integer", "1", true},
        {"GL", 16, "bXJLL", "现金流量科目必录现金流量项目", "Boolean", "False", true},
        {"GL", 17, "bViewOtherPZ", "可查询他人凭证", "Boolean", "True", true},
        {"GL", 18, "bAutoInsertPZNum", "自动填补凭证断号", "Boolean", "False", true},
        {"GL", 19, "bPzPSCheckRight", "批量审核凭证进行合法性校验", "Boolean", "False", true},
        {"GL", 20, "bMasterSign", "凭证必须经由主管会计签字", "Boolean", "False", true},
        {"GL", 21, "bProofSign", "出纳凭证必须经由出纳签字", "Boolean", "False", true},
        {"GL", 22, "bProofVert", "凭证审核控制到操作员", "Boolean", "False", true},
        {"GL", 23, "bProofFoldNote", "打印凭证页脚姓名", "Boolean", "True", true},
        {"GL", 24, "bPrnKmCode", "打印包含科目编码", "Boolean", "True", true},
        // Books
        {"GL", 25, "bQryCtlSubj", "明细账查询权限控制到科目", "Boolean", "False", true},
        {"GL", 26, "bPZFZCtlFZ", "制单、辅助账查询控制到辅助核算", "Boolean", "False", true},
        {"GL", 27, "bCusDisplay", "查询客户往来辅助账", "Boolean", "True", true},
        {"GL", 28, "bSupDisplay", "查询供应商往来辅助账", "Boolean", "True", true},
        {"GL", 29, "iBreifWdth", "摘要宽度", "Integer", "20", true},
        {"GL", 30, "iMnyDgt", "金额宽度", "Integer", "14", true},
        {"GL", 31, "iFgnCurDgt", "外币宽度", "Integer", "14", true},
        {"GL", 32, "iQuanDgt", "数量宽度", "Integer", "12", true},
        {"GL", 33, "iExchLength", "汇率宽度", "Integer", "10", true},
        {"GL", 34, "iPriceLength", "单价宽度", "Integer", "12", true},
        {"GL", 35, "iDatOutStl", "按年排页", "Boolean", "False", true},
        {"GL", 36, "bAlgnWithBlk", "明细账(日记账,多栏账)未满页补空行", "Boolean", "False", true},
        {"GL", 37, "bProofFitPrt", "凭证、账簿套打", "Boolean", "False", true},
        {"GL", 38, "sTDBM", "套打纸型", "String", "《帐簿套打格式》", true},
        {"GL", 39, "bPrnNewVer", "使用标准版", "Boolean", "True", false},
        {"GL", 40, "iMnyPrtLn", "明细账金额式每页行数", "Integer", "30", true},
        {"GL", 41, "iFgnCurPrnLn", "明细账外币金额式每页行数", "Integer", "30", true},
        {"GL", 42, "iQuanMnyPrnLn", "明细账数量金额式每页行数", "Integer", "30", true},
        {"GL", 43, "iQuanFgnCurPrnLn", "明细账外币数量式每页行数", "Integer", "30", true},
        {"GL", 44, "iMnyDryPrnLn", "日记账金额式每页行数", "Integer", "30", true},
        {"GL", 45, "iFgnCurDryPrnLn", "日记账外币金额式每页行数", "Integer", "30", true},
        {"GL", 46, "iQuanMnyDryPrnLn", "日记账数量金额式每页行数", "Integer", "30", true},
        {"GL", 47, "iQuanFgnDryPrnLn", "日记账外币数量式每页行数", "Integer", "30", true},
        {"GL", 48, "iMnyMulPrnLn", "多栏账金额式每页行数", "Integer", "30", true},
        {"GL", 49, "iMnyPzPrnLn", "凭证金额式每页行数", "Integer", "5", true},
        {"GL", 50, "iQuanFgnPzPrnLn", "凭证外币数量式每页行数", "Integer", "5", true},
        // Other
        {"GL", 51, "bPrnSaveInClient", "打印设置按客户端保存", "Boolean", "False", true},
        {"GL", 52, "iQuanDecDgt", "数量小数位", "Integer", "2", true},
        {"GL", 53, "iPriceDecDgt", "单价小数位", "Integer", "2", true},
        {"GL", 54, "bUpdateCus", "是否升级客户标志", "Boolean", "False", true},
        {"GL", 55, "bUpdateSup", "是否升级供应商标志", "Boolean", "False", true},
        {"GL", 56, "iMoneyDecDgt", "本位币精度", "Integer", "2", true},
        {"GL", 57, "iDepSrtStl", "部门排序方式", "Integer", "0", true},
        {"GL", 58, "iPerSrtStl", "个人排序方式", "Integer", "0", true},
        {"GL", 59, "iItmSrtStl", "项目排序方式", "Integer", "0", true},
        {"GL", 60, "iZBMsg", "修改专版信息", "Integer", "0", false},
        {"GL", 61, "bBLCusQC", "客户往来期初已补录", "Boolean", "False", false},
        {"GL", 62, "bBLSupQC", "供应商往来期初已补录", "Boolean", "False", false},
        {"GL", 63, "bPZBill", "允许填制、审核凭证", "Boolean", "True", false},
        {"GL", 64, "dGLStartDate", "总账启用日期", "String", "", false},
        {"GL", 65, "bCodeRemark", "科目备查", "Boolean", "False", true},
        {"GL", 66, "cCodeRule", "科目编码方案", "String", "4-2-2", false},
        {"GL", 70, "cZpTdCond", "支票套打项目选项", "string", "", false},
        {"GL", 80, "bADQcMainTip", "个人项目补录是否不提示", "Boolean", "false", true},
        {"GL", 81, "bADQcBulu", "个人项目是否永不补录", "Boolean", "false", true},
        {"GL", 93, "cTarnSelfDefineSize", "Tarn套打连续纸自定义尺寸", "String", "3830,2930", false, false},
        {"GL", 94, "cTarnSelfDefineSize1", "Tarn套打一般账簿尺寸", "String", "3120,2032", false, false},
        {"GL", 95, "cTarnSelfDefineSize2", "Tarn套打数量外币尺寸", "String", "3720,2540", false, false},
        {"GL", 96, "KmDCCtrl", "科目方向控制", "Boolean", "False", false, false},
        {"GL", 97, "cDepCodeRule", "部门编码方案", "String", "2-2-2", true},
        // Shared by the accounting systems
        {"AA", 1, "iXchgRateStl", "固定汇率", "Boolean", "True", true},
        {"AA", 2, "iCtlStlCust", "客户往来总账系统核算", "Boolean", "True", true},
        {"AA", 3, "iCtlStlProvid", "供应商往来总账系统核算", "Boolean", "True", true},
        {"AA", 4, "nVellInterface", "凭证传递方式", "Integer", "0", false},
        {"AA", 40, "bCusClassed", "客户是否分类", "Boolean", "True", false},
        {"AA", 41, "bVenClassed", "供应商是否分类", "Boolean", "True", false},
        // Receivables, payables, group finance
        {"AR", 1, "dARNatStartDate", "应收系统启用日期", "String", "", false},
        {"AR", 2, "CtlStlCust", "应收受控结账", "Boolean", "False", false},
        {"AP", 1, "dAPNatStartDate", "应付系统启用日期", "String", "", false},
        {"AP", 2, "CtlStlProvid", "应付受控结账", "Boolean", "False", false},
        {"GF", 1, "bDeleteYe", "账簿已清除", "Boolean", "False", false},
    };
    // The list is static, so the reference, and the literals its rows point to, stay valid for the
    // rest of the program. Callers can keep it without a copy.
    return rows;
}

// Inserts the rows in table order and does not look for rows already there, so a second run would
// send every key again; call it where AccInformation does not hold them yet. It opens no
// transaction of its own: if one insert throws, whether the earlier rows remain depends on the
// transaction the caller has open.
void insertOptionRows(DbConnection& c)
{
    // The nine placeholders follow the column list, and the bound values below follow the same
    // order. cValue and cDefault are neighbours and both text, so swapping them would raise no
    // error and show up only in the one row where they differ.
    const QString sql = QStringLiteral(
        "INSERT INTO AccInformation (cSysID, cID, cName, cCaption, cType, cValue, cDefault, bVisible, bEnable) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Each default is used for both cDefault and cValue, so a new set starts with its options at
    // their defaults. GL 29, for example, gets 20 in both columns.
    for (const OptionRow& r : optionRows()) {
        // A null def becomes a null variant that still carries the string type, so the column gets
        // NULL and not a text. fromUtf8 is needed because defaults can hold Chinese, as that of
        // sTDBM does.
        const QVariant def = r.def ? QVariant(QString::fromUtf8(r.def)) : QVariant(QMetaType::fromType<QString>());
        // The cheque overprint choice starts with no value.
        const QVariant value = QByteArray(r.name) == "cZpTdCond" ? QVariant(QMetaType::fromType<QString>()) : def;
        // The number is bound as text, and the two flags as 1 or 0 instead of bool. Captions are
        // Chinese and need fromUtf8; system, name and type are plain ASCII, for which fromLatin1
        // is enough. A caption or default read as Latin-1 would be stored garbled, one character
        // for each UTF-8 byte.
        c.Execute(sql, {QString::fromLatin1(r.sysId), QString::number(r.id), QString::fromLatin1(r.name),
                        QString::fromUtf8(r.caption), QString::fromLatin1(r.type), value, def,
                        r.visible ? 1 : 0, r.enable ? 1 : 0});
    }
}

} // namespace gl::schema
