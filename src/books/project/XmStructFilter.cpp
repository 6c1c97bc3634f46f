/*
 * Filters the projects of a class by up to five typed conditions and turns those conditions into
 * saved items and back. load() fills the column boxes for a class and has to run before
 * applyItems(), which looks saved fields up in them. codes() then reads the class's table, tests
 * each record in memory with XmFilterPasses() and returns the codes that pass. The widgets
 * themselves hold the state, so items() and codes() read what the rows show at that moment.
 */
#include "books/project/XmStructFilter.h"
#include "books/deptproj/mdlXmZ.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"
#include "platform/session/SysObject.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace gl::books::project {

namespace {

const QStringList& xmFilterOps()
{
    // These texts are also the stored form: XmFilterPasses() compares them literally and
    // applyItems() finds them by text, so changing one orphans the conditions saved with it.
    static const QStringList ops{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"), QStringLiteral(">="),
                                 QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("包含")};
    return ops;
}

} // namespace

bool XmFilterPasses(const QString& value, const QString& op, const QString& wanted)
{
    const QString v = value.trimmed(), w = wanted.trimmed();
    // Tested before any number is read, so digits match as text: "3120" contains "12".
    if (op == QStringLiteral("包含")) return v.contains(w, Qt::CaseInsensitive);
    bool n1 = false, n2 = false;
    const double a = gl::toNumber(v, &n1), b = gl::toNumber(w, &n2);
    int cmp = 0;
    // As numbers 10 is above 9; as text "10" would sort below "9". One side that does not read as
    // a number sends both to the text comparison, where case counts.
    if (n1 && n2)
        cmp = a < b ? -1 : a > b ? 1 : 0;
    else
        cmp = QString::compare(v, gl::foldWidth(w)) < 0 ? -1 : QString::compare(v, gl::foldWidth(w)) > 0 ? 1 : 0;
    if (op == QStringLiteral("=")) return cmp == 0;
    if (op == QStringLiteral("<>")) return cmp != 0;
    if (op == QStringLiteral(">")) return cmp > 0;
    if (op == QStringLiteral(">=")) return cmp >= 0;
    if (op == QStringLiteral("<")) return cmp < 0;
    if (op == QStringLiteral("<=")) return cmp <= 0;
    // An unknown operator passes nothing.
    return false;
}

XmStructFilter::XmStructFilter(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XmCombos1"));
    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kRows; ++i) {
        cboField[i] = new QComboBox(this);
        cboField[i]->setObjectName(QStringLiteral("cboField%1").arg(i));
        cboOp[i] = new QComboBox(this);
        cboOp[i]->setObjectName(QStringLiteral("cboOp%1").arg(i));
        cboOp[i]->addItems(xmFilterOps());
        txtValue[i] = new QLineEdit(this);
        txtValue[i]->setObjectName(QStringLiteral("txtValue%1").arg(i));
        txtValue[i]->setMinimumWidth(120);
        cboLogic[i] = new QComboBox(this);
        cboLogic[i]->setObjectName(QStringLiteral("cboLogic%1").arg(i));
        cboLogic[i]->addItems({QStringLiteral("并且"), QStringLiteral("或者")});
        g->addWidget(cboField[i], i, 0);
        g->addWidget(cboOp[i], i, 1);
        g->addWidget(txtValue[i], i, 2);
        // The last row has no next row to join, but its box still exists because items() and
        // applyItems() go through all the rows.
        if (i < kRows - 1) g->addWidget(cboLogic[i], i, 3);
        else cboLogic[i]->hide();
    }
    g->setColumnStretch(2, 1);
}

void XmStructFilter::load(SysObject& sys, const QString& itemClass)
{
    // Entry 0 stays blank and means "no column"; isSet() and codes() count a row only from index 1
    // up.
    for (QComboBox* f : cboField) {
        f->clear();
        f->addItem(QString());
    }
    for (QLineEdit* v : txtValue) v->clear();
    DbRecordset rs = sys.AccConn()->OpenRecordset(
        QStringLiteral("SELECT ctext, cfield_name FROM fitemstructure WHERE citem_class = ? AND (isubitem = 0 OR isubitem IS NULL)"
                       " ORDER BY citem_sqr, iorder"), {itemClass});
    // The caption is what the operator sees; the field name travels as item data, which codes()
    // and items() read.
    for (; !rs.Eof(); rs.MoveNext())
        for (QComboBox* f : cboField) f->addItem(rs.str(QStringLiteral("ctext")).trimmed(), rs.str(QStringLiteral("cfield_name")).trimmed());
}

// XmCondDialog asks this before codes(), which with no complete row would return every project of
// the class.
bool XmStructFilter::isSet() const
{
    for (int i = 0; i < kRows; ++i)
        if (cboField[i]->currentIndex() > 0 && !txtValue[i]->text().trimmed().isEmpty()) return true;
    return false;
}

QStringList XmStructFilter::codes(SysObject& sys, const QString& itemClass) const
{
    ItemClassRec cls;
    if (!deptproj::XmGetItemClass(sys, itemClass, cls)) throw DbError(0, QStringLiteral("项目大类不存在: %1").arg(itemClass));
    DbConnection& db = *sys.AccConn();
    const QString table = dataTable(db, cls.ItemTable);
    const QStringList cols = db.columns(table);
    // Matches a field name to the table's real columns, ignoring case, and returns the table's own
    // spelling, so the SELECT is built from existing columns; a missing one throws.
    auto column = [&](const QString& f) {
        for (const QString& c : cols)
            if (c.compare(f, Qt::CaseInsensitive) == 0) return c;
        throw DbError(0, QStringLiteral("项目档案缺少字段 %1").arg(f));
    };
    struct Row {
        QString col, op, value, logic;
    };
    QList<Row> rows;
    // The code column goes first because the result is read back through select.first().
    QStringList select{column(cls.CodeField.isEmpty() ? QStringLiteral("citemcode") : cls.CodeField)};
    for (int i = 0; i < kRows; ++i) {
        // An incomplete row drops out together with its and/or, so the next complete row joins by
        // the logic of the last complete one before it.
        if (cboField[i]->currentIndex() <= 0 || txtValue[i]->text().trimmed().isEmpty()) continue;
        const QString c = column(cboField[i]->currentData().toString());
        if (!select.contains(c)) select << c;
        rows << Row{c, cboOp[i]->currentText(), txtValue[i]->text(), cboLogic[i]->currentText()};
    }
    QStringList out;
    DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")), table));
    for (; !rs.Eof(); rs.MoveNext()) {
        // Rows read left to right: each joins the result so far by the logic of the row before.
        bool pass = true;
        QString logic;
        for (const Row& r : rows) {
            const bool p = XmFilterPasses(rs.str(r.col), r.op, r.value);
            // No precedence between the two: A 或者 B 并且 C is (A or B) and C, so true, false, false
            // gives false.
            pass = logic.isEmpty() ? p : logic == QStringLiteral("或者") ? (pass || p) : (pass && p);
            logic = r.logic;
        }
        if (pass) out << rs.str(select.first()).trimmed();
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Blank rows are written too, keeping numbers fixed to rows: first = 20 gives 20 to 24, clear of
// the dialog's own items 1 to 7.
QList<CondItem> XmStructFilter::items(int first) const
{
    QList<CondItem> out;
    for (int i = 0; i < kRows; ++i) {
        CondItem it;
        it.ObjectNum = first + i;
        it.Caption = cboField[i]->currentData().toString();
        it.Operator = cboOp[i]->currentText();
        it.Value = txtValue[i]->text();
        it.Logic = cboLogic[i]->currentText();
        out << it;
    }
    return out;
}

void XmStructFilter::applyItems(const QList<CondItem>& items, int first)
{
    for (const CondItem& it : items) {
        const int i = it.ObjectNum - first;
        // Lets a caller pass its whole condition list; items belonging to other controls fall
        // outside the range.
        if (i < 0 || i >= kRows) continue;
        const int f = cboField[i]->findData(it.Caption);
        // A field the loaded class lacks gives -1 and falls back to the blank entry, which
        // switches the row off.
        cboField[i]->setCurrentIndex(f > 0 ? f : 0);
        const int o = cboOp[i]->findText(it.Operator);
        if (o >= 0) cboOp[i]->setCurrentIndex(o);
        txtValue[i]->setText(it.Value);
        const int l = cboLogic[i]->findText(it.Logic);
        if (l >= 0) cboLogic[i]->setCurrentIndex(l);
    }
}

} // namespace gl::books::project
