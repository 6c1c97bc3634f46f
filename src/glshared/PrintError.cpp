#include "PrintError.h"

#include "platform/ui/MsgBox.h"

#include <QHash>

namespace gl {

QString PrintErrorText(long code)
{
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
    if (code == 0) return {};
    auto it = texts.constFind(code);
    return it == texts.constEnd() ? QStringLiteral("发生未知错误") : it.value();
}

void ShowPrintError(long code, int action)
{
    Q_UNUSED(action);
    const QString text = PrintErrorText(code);
    if (text.isEmpty()) return;
    ui::MsgBox(text + QStringLiteral("(错误号：") + QString::number(code) + QStringLiteral(")"), ui::vbCritical,
               QStringLiteral("提示信息"));
}

} // namespace gl
