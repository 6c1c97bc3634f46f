/*
 * Translates two separate families of numeric result codes into Chinese messages and shows those
 * of the first family in a message box. Each family has its own lookup table, and the same number
 * can mean different things in the two, so a code must go to the function of the family it came
 * from. ShowPrintError takes its text from PrintErrorText and never consults the other table.
 */
#include "PrintError.h"

#include "platform/ui/MsgBox.h"

#include <QHash>

namespace gl {

// Has three outcomes: an empty text for 0 and for codes listed with an empty text, the listed
// text, or a general text for a code that is not listed. Callers can take an empty result as the
// sign to stay silent.
QString PrintErrorText(long code)
{
    // Built on the first call and kept for later ones. The entries with an empty QString, such as
    // 6, 35 and 1000, have to stay: without its entry a code would count as unknown and bring up a
    // message instead of none. A code should be listed once, because a later entry replaces an
    // earlier one.
    static const QHash<long, QString> texts = {
        {-1, QStringLiteral("您的计算机没有可用的打印机")},
        {-100, QStringLiteral("产品安装目录下没有打印模板文件")},
        {-101, QStringLiteral("打印模板文件有误，如可能被不正确版本的RAVO修改过")},
        {-107, QStringLiteral("页面纸张（可打印区域）太小")},
        {1, QStringLiteral("打印设置未成功")},
        {2, QStringLiteral("无法获得打印设备描述表")},
        {3, QStringLiteral("无法枚举打印机")},
        {4, QStringLiteral("没有找到此打印机编号")},
        {5, QStringLiteral("无法执行 StartDoc 方法")},
        {6, QString()},
        {7, QStringLiteral("无法执行 EndPage 方法")},
        {8, QStringLiteral("设置退出程序时出错")},
        {9, QStringLiteral("页面设置无法申请到所需内存")},
        {10, QStringLiteral("页面设置锁定内存时发生错误")},
        {11, QStringLiteral("页面设置解锁内存时发生错误")},
        {12, QStringLiteral("页面设置释放内存时发生错误")},
        {13, QStringLiteral("无法执行 AttacheDispatch 方法")},
        {14, QStringLiteral("参数非法")},
        {15, QStringLiteral("打印机类型参数非法")},
        {16, QStringLiteral("打印机索引参数非法")},
        {17, QStringLiteral("准备RAVO模板出错")},
        {18, QStringLiteral("起始页号参数非法")},
        {19, QStringLiteral("打印页数参数非法")},
        {20, QStringLiteral("打印份数参数非法")},
        {21, QStringLiteral("纸张尺寸参数非法")},
        {22, QStringLiteral("纸张方向参数非法")},
        {23, QStringLiteral("边框线参数非法")},
        {24, QStringLiteral("行数参数非法")},
        {25, QStringLiteral("压缩参数非法")},
        {26, QStringLiteral("重复列开始列参数非法")},
        {27, QStringLiteral("重复列结束列参数非法")},
        {28, QStringLiteral("不存在的纸张样式")},
        {29, QStringLiteral("表格的列数太多")},
        {30, QStringLiteral("无法注册类")},
        {31, QStringLiteral("无法创建打印设备描述表")},
        {32, QStringLiteral("打印机还没初始化")},
        {33, QStringLiteral("创建预览对象出错")},
        {34, QStringLiteral("列数太多")},
        {35, QString()},
        {36, QStringLiteral("重复列太多")},
        {37, QStringLiteral("无法创建标题对象")},
        {38, QStringLiteral("RAVO无法打印标题")},
        {39, QStringLiteral("RAVO无法打印尾标")},
        {40, QStringLiteral("打印表体出错")},
        {41, QStringLiteral("标题部分行数太多")},
        {42, QStringLiteral("留边部分非法")},
        {43, QStringLiteral("获得表头的父表头出错")},
        {44, QStringLiteral("创建查看窗口出错")},
        {45, QStringLiteral("无法打印页号")},
        {46, QStringLiteral("不支持的类型")},
        {47, QStringLiteral("创建字体出错")},
        {48, QStringLiteral("Type1ScareType")},
        {49, QStringLiteral("无法压缩在一页")},
        {50, QStringLiteral("纸张的高度不足")},
        {51, QStringLiteral("无法创建查看窗口")},
        {52, QString()},
        {53, QStringLiteral("设置留边出错")},
        {54, QStringLiteral("列宽扩展纸张宽度")},
        {55, QStringLiteral("无法创建控制")},
        {56, QStringLiteral("不存在父窗口")},
        {57, QStringLiteral("动态预打印出错")},
        {58, QStringLiteral("动态打印出错")},
        {59, QStringLiteral("动态结束打印出错")},
        {60, QStringLiteral("WAGEBARSCAREELEMENT")},
        {61, QStringLiteral("WAGEBARFITPRINT")},
        {62, QStringLiteral("没有设置数据输出的列数")},
        {63, QStringLiteral("无法枚举ISAM")},
        {64, QStringLiteral("ScareBodyGrid")},
        {65, QStringLiteral("数据输出时的列数太多")},
        {66, QStringLiteral("不正确的类型")},
        {67, QString()},
        {1000, QString()},
        {1001, QStringLiteral("打印机缺纸")},
        {1002, QString()},
        {1003, QString()},
    };
    // 0 has no entry in the table, so without this test it would come back as an unknown error.
    if (code == 0) return {};
    auto it = texts.constFind(code);
    // Unlisted negative codes end here too: -100 has its own text, while -2 gets the general one.
    return it == texts.constEnd() ? QStringLiteral("发生未知错误") : it.value();
}

// Unlike PrintErrorText this never returns an empty text, and 0 gets no special treatment, so the
// caller must test for success before asking for a text.
QString GetPrintCtlErrorText(long code)
{
    // Numbers overlap with the table above: 1001 is a general initialisation error here and a
    // printer out of paper there. Two codes can also share a text, as 1101 and 3013 do, so the
    // text alone does not identify the code.
    static const QHash<long, QString> texts = {
        {1, QStringLiteral("数据或者格式没有初始化")},
        {2, QStringLiteral("系统没有安装打印机")},
        {3, QStringLiteral("取系统缺省打印机时发生异常")},
        {1001, QStringLiteral("一般性初始化错误")},
        {1002, QStringLiteral("XML文档错误")},
        {1003, QStringLiteral("非法ID参数")},
        {1097, QStringLiteral("一般性数据错误")},
        {1098, QStringLiteral("一般性格式错误")},
        {1099, QStringLiteral("一般性错误")},
        {1101, QStringLiteral("没有数据")},
        {1102, QStringLiteral("数据为空")},
        {1103, QStringLiteral("非法数据")},
        {1104, QStringLiteral("读取数据文件时发生错误")},
        {1105, QStringLiteral("读取数据串时发生错误")},
        {1201, QStringLiteral("没有格式")},
        {1202, QStringLiteral("格式为空")},
        {1203, QStringLiteral("格式非法")},
        {1204, QStringLiteral("读取格式文件时发生错误")},
        {1205, QStringLiteral("读取格式串时发生错误")},
        {1206, QStringLiteral("需要纸张尺寸")},
        {1301, QStringLiteral("没有模板编号")},
        {2001, QStringLiteral("没有足够的格式信息")},
        {3000, QStringLiteral("未知异常")},
        {3001, QStringLiteral("字段类型和大小未提供")},
        {3002, QStringLiteral("没有提供数据表格")},
        {3003, QStringLiteral("没有找到系统格式数据库")},
        {3004, QStringLiteral("数据表没有表头，无法确定字段名")},
        {3005, QStringLiteral("数据表格列数少于指定的字段类型数目")},
        {3006, QStringLiteral("输出失败")},
        {3007, QStringLiteral("创建临时表失败")},
        {3008, QStringLiteral("删除临时表失败")},
        {3009, QStringLiteral("数据库没有连接")},
        {3010, QStringLiteral("无法打开注册表")},
        {3011, QStringLiteral("临时表尚未创建")},
        {3012, QStringLiteral("没有ISAM项目")},
        {3013, QStringLiteral("没有数据")},
        {3014, QStringLiteral("JobId溢出")},
        {3015, QStringLiteral("向临时表插入数据失败")},
        {3999, QStringLiteral("用户选择取消")},
        {10101, QStringLiteral("无法识别的纸张类型或者所选打印机不支持")},
        {10102, QStringLiteral("无效的打印机名")},
        {10201, QStringLiteral("页边距过小")},
        {10301, QStringLiteral("设置的行高过大")},
        {10401, QStringLiteral("列索引溢出")},
    };
    return texts.value(code, QStringLiteral("未知错误"));
}

// Returns nothing, so a caller that must stop after an error has to test the code itself; a silent
// code and a shown one look the same from outside.
void ShowPrintError(long code, int action)
{
    Q_UNUSED(action);
    const QString text = PrintErrorText(code);
    if (text.isEmpty()) return;
    // The number follows the text, which keeps unlisted codes distinguishable: 1001 shows
    // 打印机缺纸(错误号：1001), and 999 shows 发生未知错误(错误号：999).
    ui::MsgBox(text + QStringLiteral("(错误号：") + QString::number(code) + QStringLiteral(")"), ui::vbCritical,
               QStringLiteral("提示信息"));
}

} // namespace gl
