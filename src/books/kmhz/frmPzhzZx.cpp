/*
 * Builds the breakdown window of one summary account as a single computed page. The constructor
 * hands the layout and page functions to a OnePageSource, sets up commands and keys, and calls
 * reload last, once everything is in place. The page function gets the groups from PzhzAuxRows and
 * turns them into grid rows with PzhzAuxGridRows, whose cells must follow the column order of
 * pzhzAuxLayout. Title and month come from the caller's head row and go both to the page head and
 * to the window's labels.
 */
#include "books/kmhz/frmPzhzZx.h"

#include "books/frame/BookServices.h"
#include "books/kmhz/OnePageSource.h"
#include "glshared/BookNumText.h"
#include "platform/session/SysObject.h"

#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>

namespace gl::books::kmhz {

BookLayout pzhzAuxLayout()
{
    const int left = 0x0001 | 0x0080, right = 0x0002 | 0x0080;
    BookLayout l;
    auto col = [&l](const QString& name, const QString& group, const QString& caption, int width, int align, int kind) {
        l.add(name, group, caption, width, align, kind);
    };
    // Five zero-width columns stand ahead of code and name, so the visible text starts at column 5
    // and the six figures at column 7, 13 columns in all. PzhzAuxGridRows fills the same five with
    // empty cells.
    for (int i = 0; i < 5; ++i) col(QStringLiteral("k%1").arg(i), QString(), QString(), 0, left, 10);
    col(QStringLiteral("code"), QString(), QStringLiteral("科目及专项编码"), 2500, left, 10);
    col(QStringLiteral("name"), QString(), QStringLiteral("科目及专项名称"), 2500, left, 10);
    for (const char* g : {"金额合计", "外币合计", "数量合计"}) {
        const QString group = QString::fromUtf8(g);
        const int kind = group == QStringLiteral("数量合计") ? 7 : 5;
        col(group + QStringLiteral("d"), group, QStringLiteral("借方"), 1800, right, kind);
        col(group + QStringLiteral("c"), group, QStringLiteral("贷方"), 1800, right, kind);
    }
    // Counts the five zero-width columns plus code and name, so the fixed part ends where the
    // figures begin; it has to change with the columns added above.
    l.fixedCols = 7;
    return l;
}

QVector<BookRow> PzhzAuxGridRows(const PzhzAuxHead& h, const QVector<PzhzAuxRow>& rows, int qtyDecimals)
{
    auto row = [qtyDecimals](const QString& code, const QString& name, Money md, Money mc, Money mdf, Money mcf, double nds, double ncs) {
        BookRow b;
        b.cells = QStringList(5, QString());
        b.cells << code << name << FormatJe(md) << FormatJe(mc) << FormatJe(mdf) << FormatJe(mcf)
                << FormatSl(QVariant(nds), qtyDecimals) << FormatSl(QVariant(ncs), qtyDecimals);
        return b;
    };
    QVector<BookRow> out;
    out << row(h.code, h.name, h.md, h.mc, h.md_f, h.mc_f, h.nd_s, h.nc_s);
    // The account's own row goes in before the groups, so first() has a row even when the
    // breakdown is empty.
    out.first().kind = BookRowKind::Total;
    for (const PzhzAuxRow& r : rows) out << row(r.codeText, r.nameText, r.md, r.mc, r.md_f, r.mc_f, r.nd_s, r.nc_s);
    return out;
}

frmPzhzZx::frmPzhzZx(std::shared_ptr<SysObject> sys, const PzhzCond& q, const PzhzAuxHead& head, QWidget* parent)
    : BookWindow(QStringLiteral("科目汇总表(专项明细)"), parent), head_(head)
{
    setObjectName(QStringLiteral("frmPzhzZx"));
    if (!sys) sys = bookSession();
    setSession(sys);
    auto src = std::make_shared<OnePageSource>();
    src->caption = head.code;
    src->layoutFn = [] { return pzhzAuxLayout(); };
    // The captures are copies because the function stays in the source after the constructor has
    // returned; sys is the session settled above, after the fallback to bookSession.
    src->pageFn = [sys, q, head](BookStop& stop) {
        BookPage p;
        stop.say(QStringLiteral("正在计算..."));
        p.rows = PzhzAuxGridRows(head, PzhzAuxRows(*sys, q, head.code), sys->AccInfo().QtyDecimals);
        p.head.insert(QStringLiteral("Header"), head.title);
        p.head.insert(QStringLiteral("Month"), head.month);
        return p;
    };
    setSource(src);
    setTaskId(QStringLiteral("GL020701"));
    setPrintKey(QStringLiteral("GLPzHzMx"), QStringLiteral("PzHz"));
    setStyles({PageStyle::Je});
    styleCombo()->setVisible(false);
    pageCombo()->setVisible(false);
    setPageCaption(QString());
    addCommand(QStringLiteral("rRestore"), [this] { restoreWidths(); });
    removeCommand(QStringLiteral("rFind"));
    setToolLayout({{"rSetup", "打印设置", 263}, {"rPrint", {}, 141}, {"rPreview", "打印预览", 140}, {"rDataOut", "数据输出", 235}, {},
                   {"rRestore", "还原标准列宽", 248}, {},
                   {"rHelp", {}, 125}, {"rExit", {}, 118}});
    // F3 is not one of this window's keys.
    setBookKeys(QString());
    setMenuKeywords({QStringLiteral("setup"), QStringLiteral("print"), QStringLiteral("preview"), QStringLiteral("dataout"),
                     QStringLiteral("se1"), QStringLiteral("help")});
    reload();
}

void frmPzhzZx::onPageShown()
{
    titleLabel()->setText(head_.title);
    pageLabel()->setText(head_.month);
}

void frmPzhzZx::keyPressEvent(QKeyEvent* e)
{
    // Ctrl+P prints; F7 and F9 as every book; F3 has no command here.
    if (e->key() != Qt::Key_F3 && bookKeys(e, QString())) return;
    BookWindow::keyPressEvent(e);
}

} // namespace gl::books::kmhz
