#include "ShellUtil.h"

#include "MsgBox.h"
#include "platform/session/SysObject.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace gl {

QString appearanceKey()
{
    return QStringLiteral("SOFTWARE/Quenmark/PQ/V8.510/Appearance");
}

int ReadToolbarStyle()
{
    QSettings s;
    const QString v = s.value(appearanceKey() + QStringLiteral("/Toolbar Style")).toString();
    if (v.isEmpty()) return 1;
    return v.startsWith(QLatin1Char('T')) ? 1 : 2;
}

void WriteToolbarStyle(int style)
{
    QSettings s;
    s.setValue(appearanceKey() + QStringLiteral("/Toolbar Style"), style == 1 ? QStringLiteral("T") : QStringLiteral("P"));
    s.sync();
}

void ApplyToolbarStyle(QWidget* window, int tbStyle)
{
    if (!window) return;
    for (QToolBar* tb : window->findChildren<QToolBar*>(QStringLiteral("Toolbar1")))
        tb->setToolButtonStyle(tbStyle == 0 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextUnderIcon);
}

QString printErrorText(long code)
{
    static const QMap<long, const char*> texts = {
        {-1, "您的计算机没有可用的打印机"}, {-100, "产品安装目录下没有打印模板文件"},
        {-101, "打印模板文件有误，如可能被不正确版本的RAVO修改过"}, {1, "打印设置未成功"},
        {2, "无法获得打印设备描述表"}, {3, "无法枚举打印机"}, {4, "没有找到此打印机编号"},
        {5, "无法执行 StartDoc 方法"}, {6, ""}, {7, "无法执行 EndPage 方法"}, {8, "设置退出程序时出错"},
        {9, "页面设置无法申请到所需内存"}, {10, "页面设置锁定内存时发生错误"}, {11, "页面设置解锁内存时发生错误"},
        {12, "页面设置释放内存时发生错误"}, {13, "无法执行 AttacheDispatch 方法"}, {14, "参数非法"},
        {15, "打印机类型参数非法"}, {16, "打印机索引参数非法"}, {17, "准备RAVO模板出错"}, {18, "起始页号参数非法"},
        {19, "打印页数参数非法"}, {20, "打印份数参数非法"}, {21, "纸张尺寸参数非法"}, {22, "纸张方向参数非法"},
        {23, "边框线参数非法"}, {24, "行数参数非法"}, {25, "压缩参数非法"}, {26, "重复列开始列参数非法"},
        {27, "重复列结束列参数非法"}, {28, "不存在的纸张样式"}, {29, "表格的列数太多"}, {30, "无法注册类"},
        {31, "无法创建打印设备描述表"}, {32, "打印机还没初始化"}, {33, "创建预览对象出错"}, {34, "列数太多"},
        {35, ""}, {36, "重复列太多"}, {37, "无法创建标题对象"}, {38, "RAVO无法打印标题"}, {39, "RAVO无法打印尾标"},
        {40, "打印表体出错"}, {41, "标题部分行数太多"}, {42, "留边部分非法"}, {43, "获得表头的父表头出错"},
        {44, "创建查看窗口出错"}, {45, "无法打印页号"}, {46, "不支持的类型"}, {47, "创建字体出错"},
        {48, "Type1ScareType"}, {49, "无法压缩在一页"}, {50, "纸张的高度不足"}, {51, "无法创建查看窗口"},
        {52, ""}, {53, "设置留边出错"}, {54, "列宽扩展纸张宽度"}, {55, "无法创建控制"}, {56, "不存在父窗口"},
        {57, "动态预打印出错"}, {58, "动态打印出错"}, {59, "动态结束打印出错"}, {60, "WAGEBARSCAREELEMENT"},
        {61, "WAGEBARFITPRINT"}, {62, "没有设置数据输出的列数"}, {63, "无法枚举ISAM"}, {64, "ScareBodyGrid"},
        {65, "数据输出时的列数太多"}, {66, "不正确的类型"}, {67, ""}, {1000, ""}, {1001, "打印机缺纸"},
        {1002, ""}, {1003, ""},
    };
    if (code == 0) return {};
    auto it = texts.find(code);
    return it == texts.end() ? QStringLiteral("发生未知错误") : QString::fromUtf8(it.value());
}

void ShowPrintError(long code, int action)
{
    Q_UNUSED(action);
    const QString text = printErrorText(code);
    if (text.isEmpty()) return;
    ui::MsgBox(text + QStringLiteral("(错误号：") + QString::number(code) + QStringLiteral(")"), ui::vbCritical, QStringLiteral("提示信息"));
}

namespace {
TdSizes g_td;
}

const TdSizes& tdSizes()
{
    return g_td;
}

int GetTdPaperType(SysObject& sys)
{
    try {
        const QString v = sys.AccInfo().PrnOnClient ? sys.GetClientOption(QStringLiteral("GL"), QStringLiteral("sTDBM"))
                                                     : sys.GetOption(QStringLiteral("GL"), QStringLiteral("sTDBM"));
        static const QStringList kinds = {
            QStringLiteral("《帐簿套打格式》"), QStringLiteral("Mirel连续套打"), QStringLiteral("Mirel非连续套打"),
            QStringLiteral("Quesna连续套打"), QStringLiteral("Quesna非连续套打"), QStringLiteral("Pavlin连续套打"),
            QStringLiteral("Pavlin非连续套打"),
        };
        int kind = int(kinds.indexOf(v));
        if (kind < 0) return 7;
        if (kind == 5 || kind == 6) {
            auto split = [&](const char* key, QString& width, QString& height) {
                const QStringList ab = sys.GetOption(QStringLiteral("GL"), QString::fromLatin1(key)).split(QLatin1Char(','));
                height = ab.value(0);
                width = ab.value(1);
            };
            split("cTarnSelfDefineSize", g_td.width, g_td.height);
            split("cTarnSelfDefineSize1", g_td.width1, g_td.height1);
            split("cTarnSelfDefineSize2", g_td.width2, g_td.height2);
        }
        return kind;
    } catch (...) {
        return 7;
    }
}

QString RandomNumberText()
{
    return QString::number(QRandomGenerator::global()->bounded(100000) + 1);
}

bool WriteIniString(const QString& section, const QString& key, const QString& value, const QString& file)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.setValue(section + QLatin1Char('/') + key, value.left(128));
    ini.sync();
    return ini.status() == QSettings::NoError;
}

bool WaitForProcess(qint64 pid, int ms)
{
    if (pid <= 0) return false;
    for (int waited = 0; waited <= ms; waited += 50) {
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return true;
        ::usleep(50 * 1000);
    }
    return true; // a time-out counts as done
}

namespace {
// Arithmetic of the calculator: + - * / and brackets over decimal numbers.
class Expr {
public:
    explicit Expr(const QString& s) : s_(s) {}
    bool eval(double& out)
    {
        out = sum();
        skip();
        return ok_ && i_ == s_.size();
    }

private:
    void skip() { while (i_ < s_.size() && s_[i_].isSpace()) ++i_; }
    double sum()
    {
        double v = product();
        for (;;) {
            skip();
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) {
                const QChar op = s_[i_++];
                const double r = product();
                v = op == '+' ? v + r : v - r;
            } else return v;
        }
    }
    double product()
    {
        double v = factor();
        for (;;) {
            skip();
            if (i_ < s_.size() && (s_[i_] == '*' || s_[i_] == '/')) {
                const QChar op = s_[i_++];
                const double r = factor();
                if (op == '/' && r == 0) ok_ = false;
                v = op == '*' ? v * r : (r == 0 ? 0 : v / r);
            } else return v;
        }
    }
    double factor()
    {
        skip();
        if (i_ < s_.size() && s_[i_] == '-') { ++i_; return -factor(); }
        if (i_ < s_.size() && s_[i_] == '(') {
            ++i_;
            const double v = sum();
            skip();
            if (i_ < s_.size() && s_[i_] == ')') ++i_;
            else ok_ = false;
            return v;
        }
        const int start = i_;
        while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == '.')) ++i_;
        bool good = false;
        const double v = s_.mid(start, i_ - start).toDouble(&good);
        if (!good) ok_ = false;
        return v;
    }
    QString s_;
    int i_ = 0;
    bool ok_ = true;
};
} // namespace

bool evaluateArithmetic(const QString& text, double& out)
{
    return Expr(text).eval(out);
}

void ShowCalculator(QWidget* owner, int left, int top)
{
    QDialog dlg(owner);
    dlg.setObjectName(QStringLiteral("CalculatorPopup"));
    dlg.setWindowTitle(QStringLiteral("计算器"));
    auto* lay = new QVBoxLayout(&dlg);
    auto* input = new QLineEdit(QStringLiteral("0"), &dlg);
    input->setObjectName(QStringLiteral("txtExpr"));
    auto* result = new QLabel(QStringLiteral("= 0"), &dlg);
    result->setObjectName(QStringLiteral("lblResult"));
    result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lay->addWidget(input);
    lay->addWidget(result);
    QObject::connect(input, &QLineEdit::textChanged, &dlg, [result](const QString& t) {
        double v = 0;
        result->setText(evaluateArithmetic(t, v) ? QStringLiteral("= ") + QString::number(v, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")))
                                                 : QStringLiteral("= ?"));
    });
    QObject::connect(input, &QLineEdit::returnPressed, &dlg, [input, result] {
        double v = 0;
        if (evaluateArithmetic(input->text(), v)) input->setText(result->text().mid(2));
    });
    input->selectAll();
    dlg.resize(260, dlg.sizeHint().height());
    if (left) dlg.move(left, dlg.y());
    if (top) dlg.move(dlg.x(), top);
    dlg.exec();
}

} // namespace gl
