/*
 * Shows the rows of gl_merror in a read-only eight-column grid, prints or previews them, and hands
 * the qualifying accounts to a registered adjustment window. The constructor builds the widgets,
 * then load() fills the grid and FormatErrGrid() sizes and aligns it, in that order because the
 * widths and alignments come from the filled cells. From then on the grid is the source: the
 * adjustment list and the print table are both read back from its cells. kCols gives headings,
 * alignments and widths to the screen and the page alike.
 */
#include "common/ledger/frmDZErrMsg.h"

#include "common/core/Globals.h"
#include "common/core/WindowServices.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintError.h"
#include "glshared/ZpListPrint.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/print/PrintData.h"
#include "platform/print/RTPrn.h"
#include "platform/session/DataAuth.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::periodend {

namespace {

frmDZErrMsg::AdjustWindow& adjustWindow()
{
    // Built on first use and shared by every window of the process; it is empty, and so tests
    // false, until setAdjustWindow() fills it.
    static frmDZErrMsg::AdjustWindow fn;
    return fn;
}

// A money value as stored: no grouping, no trailing zeros.
QString plainMoney(Money m)
{
    // Zeros are cut from the right, then a bare point: 1200.5000 becomes 1200.5, while 30.0000
    // becomes "30." and then 30. The test for a point keeps the zeros of a whole number such as
    // 100.
    QString s = m.toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

// One grid column. The order of kCols has to match the cells built in load(), and adjustList()
// reads columns 0 and 2 by number.
struct Col {
    const char* head;
    Qt::Alignment align;
    int twips;
};
const Col kCols[] = {
    {"对账方式", Qt::AlignLeft, 1500}, {"期间", Qt::AlignHCenter, 700}, {"科目编码", Qt::AlignLeft, 1000},
    {"科目名称", Qt::AlignLeft, 1000}, {"辅助项", Qt::AlignLeft, 1000}, {"总账数值", Qt::AlignRight, 1100},
    {"明细账数值", Qt::AlignRight, 1100}, {"说明", Qt::AlignLeft, 1200},
};
// 15 twips to the pixel, which is 1440 twips to the inch at 96 dpi: 1500 twips give 100 pixels.
int px(int twips) { return twips / 15; }

} // namespace

void showDbError(const DbError& e)
{
    ui::MsgBox(QString::number(e.number()) + QLatin1Char(' ') + e.description(), ui::vbOKOnly, QString());
}

QStringList dzAdjustList(const QList<QPair<QString, QString>>& typeAndCode, const std::function<bool(const QString&)>& accept)
{
    QStringList out;
    for (const auto& [type, code] : typeAndCode) {
        if (!type.contains(QStringLiteral("总账--明细账"))) continue;
        // Compares with the last account taken, not with the row before. 1131, 1131, 2121, 1131
        // gives 1131, 2121, 1131; if accept() refuses 2121, the last 1131 counts as a repeat and
        // the result is 1131 alone. Testing this first also spares a repeated account the queries
        // of dzCheckKm().
        if (!out.isEmpty() && out.last() == code) continue;
        // An empty accept lets every account through.
        if (accept && !accept(code)) continue;
        out << code;
    }
    return out;
}

bool dzCheckKm(DbConnection& c, const QString& code)
{
    auto rs = c.OpenRecordset(QStringLiteral("SELECT bend, bperson, bcus, bsup FROM code WHERE ccode = ?"), {code});
    // An account missing from code is refused here, like one that is not last-grade.
    if (rs.Eof() || !rs.flag(QStringLiteral("bend"))) return false;
    if (!rs.flag(QStringLiteral("bperson")) && !rs.flag(QStringLiteral("bcus")) && !rs.flag(QStringLiteral("bsup"))) return false;
    // Asks for existence only: one row in GL_accass is enough, whatever its amounts.
    return c.scalar(QStringLiteral("SELECT 1 FROM GL_accass WHERE ccode = ?"), {code}).isValid();
}

// Has to be set before a window is built, since load() decides once whether 调整 is enabled.
void frmDZErrMsg::setAdjustWindow(AdjustWindow fn) { adjustWindow() = std::move(fn); }

frmDZErrMsg::frmDZErrMsg(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmDZErrMsg"));
    setWindowTitle(QStringLiteral("对账错误及调整"));
    auto* v = new QVBoxLayout(this);
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->setVisible(false);
    v->addWidget(Grid, 1);
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Picture4"));
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    auto addButton = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), strip);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(true);
        h->addWidget(b);
        return b;
    };
    CmdTz = addButton("CmdTz", "调整");
    cmdPrint = addButton("cmdPrint", "打印");
    Command2 = addButton("Command2", "预览");
    Command1 = addButton("Command1", "打印设置");
    cmdExit = addButton("cmdExit", "退出");
    v->addWidget(strip);
    RTPrn1 = new print::RTPrn(this);
    RTPrn1->setObjectName(QStringLiteral("RTPrn1"));
    RTPrn1->hide();

    connect(CmdTz, &QPushButton::clicked, this, [this] { adjust(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintErrList(1); });
    connect(Command2, &QPushButton::clicked, this, [this] { PrintErrList(2); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        try {
            // The key GLDzErr and the control RTPrn1 are the ones PrintErrList() hands to
            // PrintZpList(); change them in both places.
            BookPageSetup(QStringLiteral("GLDzErr"), *RTPrn1);
        } catch (const DbError& e) {
            showDbError(e);
        }
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);

    // A database error while loading is shown and the window still opens with the rows read so
    // far. FormatErrGrid() sets the column count itself, so it does not depend on load() having
    // got that far.
    try {
        load();
    } catch (const DbError& e) {
        showDbError(e);
    }
    FormatErrGrid();
    SetFormIcon(this);
    resize(980, 520);
}

frmDZErrMsg::~frmDZErrMsg() = default;

void frmDZErrMsg::load()
{
    DbConnection& c = *sys_.AccConn();
    // Adjusting openings is offered only before anything of the year is posted.
    const bool posted = c.scalar(QStringLiteral("SELECT 1 FROM GL_accvouch WHERE ibook = 1 AND iperiod <= 12 AND iperiod >= 1")).isValid();
    CmdTz->setEnabled(!posted && bool(adjustWindow()));

    Grid->setColumnCount(8);
    Grid->setRowCount(0);
    // The left join keeps error rows whose account is empty or not in code. The order by i_id also
    // matters to dzAdjustList(), which drops neighbouring repeats only.
    auto rs = c.OpenRecordset(QStringLiteral(
        "SELECT e.cchecktype, e.cMonth, e.cCode, e.ccode_name, e.cAssName, e.iTotal, e.iDetail, e.nTotal, e.nDetail, e.cMsg,"
        " k.bproperty FROM gl_merror e LEFT JOIN code k ON k.ccode = e.cCode ORDER BY e.i_id"));
    // An account the operator's rights leave out is not listed, nor its figures.
    const bool restricted = sys_.AccInfo().QryByKm && !sys_.CurUser().IsMaster;
    DataAuth auth;
    if (restricted) auth.Init(sys_.AccConn(), sys_.CurUser().Id, false);
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("cCode")).trimmed();
        // Rows without an account code stay visible to restricted operators too.
        if (restricted && !code.isEmpty() && !auth.HasRight(QStringLiteral("code"), code)) continue;
        const QString msg = rs.str(QStringLiteral("cMsg"));
        // A normal balance of a credit account is shown positive.
        const bool negate = msg.contains(QStringLiteral("余额")) && !rs.isNull(QStringLiteral("cCode")) && !rs.isNull(QStringLiteral("cMsg"))
            && !rs.isNull(QStringLiteral("bproperty")) && !rs.flag(QStringLiteral("bproperty"));
        // The amount goes before the quantity, which is read only when the amount is null; with
        // both null the cell stays empty. With negate set, a stored -500 is listed as 500.
        const auto value = [&](const char* money, const char* qty) {
            if (!rs.isNull(QString::fromLatin1(money))) {
                const Money m = rs.money(QString::fromLatin1(money));
                return plainMoney(negate ? -m : m);
            }
            if (rs.isNull(QString::fromLatin1(qty))) return QString();
            const double d = rs.dbl(QString::fromLatin1(qty));
            // 15 significant digits hide binary rounding: 0.30000000000000004 is shown as 0.3.
            return QString::number(negate ? -d : d, 'g', 15);
        };
        const QStringList cells{rs.str(QStringLiteral("cchecktype")), rs.str(QStringLiteral("cMonth")), rs.str(QStringLiteral("cCode")),
                                rs.str(QStringLiteral("ccode_name")), rs.str(QStringLiteral("cAssName")), value("iTotal", "nTotal"),
                                value("iDetail", "nDetail"), msg};
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        for (int i = 0; i < 8; ++i) Grid->setItem(r, i, new QTableWidgetItem(cells[i]));
    }
}

void frmDZErrMsg::FormatErrGrid()
{
    Grid->setColumnCount(8);
    for (int i = 0; i < 8; ++i) {
        auto* head = new QTableWidgetItem(QString::fromUtf8(kCols[i].head));
        head->setTextAlignment(Qt::AlignCenter);
        Grid->setHorizontalHeaderItem(i, head);
        Grid->resizeColumnToContents(i);
        // The preset width is a minimum. The first column gets 100 pixels for 1500 twips, but
        // contents 130 pixels wide make it 138, with 8 to spare.
        Grid->setColumnWidth(i, std::max(px(kCols[i].twips), Grid->columnWidth(i) + 8));
        // Alignment belongs to the single item, so rows added after this call would not have it.
        for (int r = 0; r < Grid->rowCount(); ++r)
            if (QTableWidgetItem* it = Grid->item(r, i)) it->setTextAlignment(kCols[i].align | Qt::AlignVCenter);
    }
    Grid->horizontalHeader()->setFixedHeight(px(480));
}

QStringList frmDZErrMsg::adjustList() const
{
    QList<QPair<QString, QString>> rows;
    // Relies on load() having put an item into every cell; an item is not tested for null here.
    for (int r = 0; r < Grid->rowCount(); ++r) rows.append({Grid->item(r, 0)->text(), Grid->item(r, 2)->text()});
    DbConnectionPtr c = sys_.AccConn();
    // The connection pointer is captured by value, so the check holds its own handle. Each account
    // that gets this far costs up to two queries.
    return dzAdjustList(rows, [c](const QString& code) { return dzCheckKm(*c, code); });
}

void frmDZErrMsg::adjust()
{
    if (!adjustWindow()) return;
    try {
        // An empty list is handed over as well, and the returned flag is not used: the list closes
        // with accept() after any normal return and stays open after an error.
        adjustWindow()(this, adjustList());
    } catch (const DbError& e) {
        showDbError(e);
        return;
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        return;
    }
    accept();
}

void frmDZErrMsg::PrintErrList(int action)
{
    long rc = 0;
    try {
        // Kept in a member because PrintZpList() gets a bare pointer; the table lives until the
        // next print replaces it or the window is destroyed.
        printGrid_ = std::make_unique<print::PrintTableData>(8, 1);
        QStringList heads;
        for (const Col& c : kCols) heads << QString::fromUtf8(c.head);
        printGrid_->addRow(heads, 480);
        for (int i = 0; i < 8; ++i) {
            // The page takes the widths in twips as they stand, while the screen converts them
            // with px().
            printGrid_->setColWidth(i, kCols[i].twips);
            printGrid_->setColAlignment(i, int(kCols[i].align));
        }
        for (int r = 0; r < Grid->rowCount(); ++r) {
            QStringList cells;
            for (int i = 0; i < 8; ++i) cells << Grid->item(r, i)->text();
            printGrid_->addRow(cells);
        }
        // The list's widths give way to its texts (check kinds, names, auxiliary items), on
        // the page and on any paper the preview changes to.
        RTPrn1->brtpWidthsFromTexts = true;
        rc = PrintZpList(sys_, *RTPrn1, printGrid_.get(), QStringLiteral("对账错误信息"), QStringLiteral("GLDzErr"), action);
    } catch (const DbError& e) {
        showDbError(e);
        return;
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
        return;
    }
    ShowPrintError(rc, action);
}

} // namespace gl::periodend
