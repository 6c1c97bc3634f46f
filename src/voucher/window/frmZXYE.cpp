/*
 * Works out the balance of the account on the current voucher line with the voucher's own amounts
 * counted in, and shows it in a read-only table. menuCzxye_Click() ends the cell edit, calls
 * computeLatestBalance() and opens frmZXYE, unless a message came back instead of a balance.
 * computeLatestBalance() reads the balance that fits the account's auxiliary settings, collects
 * the voucher's net movement and has addBalance() join the two. End balances are added up as
 * signed values, debit positive and credit negative, and turned back into a direction and an
 * amount afterwards.
 */
#include "frmZXYE.h"

#include "frmPz.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"
#include "voucher/PlatformSession.h"
#include "voucher/PzState.h"
#include "voucher/bill/PZBill.h"
#include "voucher/query/ModalRunner.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>

namespace gl::pz {

namespace {

// Only 贷 turns the sign; 借, 平 and an empty direction all leave the value as it is.
Money signedAmt(const QString& dir, const Money& m) { return dir == QStringLiteral("贷") ? -m : m; }
double signedQty(const QString& dir, double q) { return dir == QStringLiteral("贷") ? -q : q; }

// Zero becomes an empty cell, so the table shows figures only where there is something to show.
QString amountTextFrmZXYE(const Money& m)
{
    return m.isZero() ? QString() : m.toString(2, true);
}

QString qtyTextFrmZXYE(double q, int decimals)
{
    // The locale is fixed so that the separators do not depend on the machine: 1234.5 with 2
    // decimals gives "1,234.50".
    return q == 0 ? QString() : QLocale(QLocale::English).toString(q, 'f', decimals);
}

} // namespace

// Adds the movements v to the balance b. The opening fields are taken over from b, and the end
// fields of v are not used: the end is worked out anew from b's end and v's debit and credit.
Balance addBalance(const Balance& b, const Balance& v)
{
    Balance z = b;
    z.DebitAmt += v.DebitAmt;
    z.CreditAmt += v.CreditAmt;
    z.DebitFc += v.DebitFc;
    z.CreditFc += v.CreditFc;
    z.DebitQty += v.DebitQty;
    z.CreditQty += v.CreditQty;
    z.SumDebit += v.SumDebit;
    z.SumCredit += v.SumCredit;
    z.SumDebitFc += v.SumDebitFc;
    z.SumCreditFc += v.SumCreditFc;
    z.SumDebitQty += v.SumDebitQty;
    z.SumCreditQty += v.SumCreditQty;
    // The end follows the stored end and the voucher's own movements.
    const Money end = signedAmt(b.EndDir, b.EndAmt) + v.DebitAmt - v.CreditAmt;
    const Money endFc = signedAmt(b.EndDir, b.EndFc) + v.DebitFc - v.CreditFc;
    const double endQty = signedQty(b.EndDir, b.EndQty) + v.DebitQty - v.CreditQty;
    z.EndDir = end.isZero() ? QStringLiteral("平") : end.isNegative() ? QStringLiteral("贷") : QStringLiteral("借");
    // The local amount alone sets the direction, and currency and quantity follow it. They can
    // therefore come out negative: with 借 by amount, a currency total of -5 stays -5. With 平 they
    // keep their debit-positive sign.
    const bool credit = z.EndDir == QStringLiteral("贷");
    z.EndAmt = end.abs();
    z.EndFc = credit ? -endFc : endFc;
    z.EndQty = credit ? -endQty : endQty;
    return z;
}

// Returns either a message, when the line lacks something the account needs, or the balance in z
// with the auxiliary names in auxText. Callers must test message first, because z is not worked
// out when it is set.
LatestBalance computeLatestBalance(SysObject& sys, const PzLine& l, const PzHead& h, int state, const QString& entryTable)
{
    LatestBalance r;
    if (l.ccode.isEmpty()) {
        r.message = QStringLiteral("请先填写该分录的科目!");
        return r;
    }
    KmPro p;
    sys.GetKmPro(l.ccode, p);
    const int period = h.iperiod;
    // These four flags keep the branches below apart: an account with one of the three-part item
    // classes is excluded from the department and item cases, and so reaches its own branch
    // further down.
    const bool threeWay = !p.DeptCusItemClass.isEmpty() || !p.DeptVenItemClass.isEmpty() || !p.DeptPersonItemClass.isEmpty();
    const bool deptItem = !threeWay && p.IsDept && !p.ItemClass.isEmpty();
    const bool itemOnly = !threeWay && !p.IsDept && !p.IsPerson && !p.IsCus && !p.IsVen && !p.ItemClass.isEmpty();
    const bool deptOnly = !threeWay && p.IsDept && p.ItemClass.isEmpty();
    Balance b;
    const QString dept = l.cdept_id, person = l.cperson_id, cus = l.ccus_id, ven = l.csup_id, item = l.citem_id;
    // Names are resolved inside lambdas, so the lookup runs only for the parts that the chosen
    // branch displays.
    auto deptText = [&] { return sys.ResolveDept(dept, 1); };
    auto personText = [&] { return sys.ResolvePerson(person, 1); };
    auto cusText = [&] { return sys.ResolveCus(cus, 1); };
    auto venText = [&] { return sys.ResolveVen(ven, 1); };
    auto itemText = [&] { return sys.ResolveItem(l.citem_class, item, 1); };
    auto join = [](const QStringList& parts) { return parts.join(QStringLiteral("  ")); };
    // Used as "return missing(...), r": the comma operator first stores the message in r and then
    // yields r as the return value.
    auto missing = [&](const char* what) { r.message = QStringLiteral("请先填写该分录的%1!").arg(QString::fromUtf8(what)); };
    // The first matching branch wins, so the order matters. An account with IsCusDept, for
    // instance, never gets to the deptOnly branch, even if IsDept is set as well.
    if (p.IsPerson) {
        if (dept.isEmpty() || person.isEmpty()) return missing("部门/个人"), r;
        sys.PersonBal(l.ccode, period, b, person, dept, true, true);
        r.auxText = join({deptText(), personText()});
    } else if (p.IsCusDept) {
        // The department is the required part here. Without a customer the department's balance is
        // shown instead; a customer without a department is refused.
        if (!dept.isEmpty() && !cus.isEmpty()) {
            sys.CusDeptBal(l.ccode, period, b, cus, dept, true, true);
            r.auxText = join({deptText(), cusText()});
        } else if (!dept.isEmpty()) {
            sys.DeptBal(l.ccode, period, b, dept, true, true);
            r.auxText = deptText();
        } else return missing("部门/客户"), r;
    } else if (p.IsVenDept) {
        // Same rule as for customers: the supplier may be missing, the department may not.
        if (!dept.isEmpty() && !ven.isEmpty()) {
            sys.VenDeptBal(l.ccode, period, b, ven, dept, true, true);
            r.auxText = join({deptText(), venText()});
        } else if (!dept.isEmpty()) {
            sys.DeptBal(l.ccode, period, b, dept, true, true);
            r.auxText = deptText();
        } else return missing("部门/供应商"), r;
    } else if (!p.CusItemClass.isEmpty()) {
        // Here the item is the required part: without a customer the item's balance is used, while
        // a customer alone is refused.
        if (!cus.isEmpty() && !item.isEmpty()) {
            sys.CusItemBal(l.ccode, period, b, cus, item, true, true);
            r.auxText = join({cusText(), itemText()});
        } else if (!item.isEmpty()) {
            sys.ItemBal(l.ccode, period, b, item, true, true);
            r.auxText = itemText();
        } else return missing("客户/项目"), r;
    } else if (!p.VenItemClass.isEmpty()) {
        // The item is again required and the supplier optional.
        if (!ven.isEmpty() && !item.isEmpty()) {
            sys.VenItemBal(l.ccode, period, b, ven, item, true, true);
            r.auxText = join({venText(), itemText()});
        } else if (!item.isEmpty()) {
            sys.ItemBal(l.ccode, period, b, item, true, true);
            r.auxText = itemText();
        } else return missing("供应商/项目"), r;
    } else if (deptItem) {
        // Both parts are needed; unlike the pairs above, this case does not fall back to a balance
        // by one part.
        if (dept.isEmpty() || item.isEmpty()) return missing("部门/项目"), r;
        sys.DeptItemBal(l.ccode, period, b, dept, item, true, true);
        r.auxText = join({deptText(), itemText()});
    } else if (itemOnly) {
        if (item.isEmpty()) return missing("项目"), r;
        sys.ItemBal(l.ccode, period, b, item, true, true);
        r.auxText = itemText();
    } else if (deptOnly) {
        if (dept.isEmpty()) return missing("部门"), r;
        sys.DeptBal(l.ccode, period, b, dept, true, true);
        r.auxText = deptText();
    } else if (p.IsCusOnly) {
        if (cus.isEmpty()) return missing("客户"), r;
        sys.CusBal(l.ccode, period, b, cus, true, true);
        r.auxText = cusText();
    } else if (p.IsVenOnly) {
        if (ven.isEmpty()) return missing("供应商"), r;
        sys.VenBal(l.ccode, period, b, ven, true, true);
        r.auxText = venText();
    } else if (!p.DeptCusItemClass.isEmpty()) {
        // All three parts must be filled. Ass3Bal() serves the customer and the supplier variant
        // alike, with the second key telling them apart.
        if (dept.isEmpty() || cus.isEmpty() || item.isEmpty()) return missing("部门/客户/项目"), r;
        sys.Ass3Bal(l.ccode, period, b, dept, cus, item, true, true);
        r.auxText = join({deptText(), cusText(), itemText()});
    } else if (!p.DeptVenItemClass.isEmpty()) {
        if (dept.isEmpty() || ven.isEmpty() || item.isEmpty()) return missing("部门/供应商/项目"), r;
        sys.Ass3Bal(l.ccode, period, b, dept, ven, item, true, true);
        r.auxText = join({deptText(), venText(), itemText()});
    } else if (!p.DeptPersonItemClass.isEmpty()) {
        if (person.isEmpty() || item.isEmpty()) return missing("个人/项目"), r;
        sys.Ass3Bal(l.ccode, period, b, dept, person, item, true, true);
        r.auxText = join({deptText(), personText(), itemText()});
    } else if (!p.IsAss) {
        // An account without auxiliary accounting needs only its code, and auxText stays empty.
        sys.KmBal(l.ccode, period, b, true, true);
    }

    // The voucher's own amounts.
    Money d, c, df, cf;
    double dq = 0, cq = 0;
    DbConnection& db = acc();
    // keyCols and keyVals are read by the same index, so their order must match. Both the stored
    // lines and the entry lines are selected by them.
    const QStringList keyCols{QStringLiteral("ccus_id"), QStringLiteral("csup_id"), QStringLiteral("cdept_id"),
                              QStringLiteral("cperson_id"), QStringLiteral("citem_id"), QStringLiteral("citem_class")};
    const QStringList keyVals{cus, ven, dept, person, item, l.citem_class};
    // A changed voucher counts only with its difference. Its stored lines are subtracted here and
    // its current lines added below: a stored debit of 100 now entered as 130 gives a movement of
    // 30.
    if (state == StateModified) {
        // The stored voucher is looked up by its held number if there is one, otherwise by ino_id.
        for (DbRecordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM GL_accvouch WHERE iperiod = ? AND isignseq = ? AND ino_id = ? ORDER BY inid"),
                                               {h.iperiod, h.isignseq, h.ino_held ? h.ino_held : h.ino_id});
             !rs.Eof(); rs.MoveNext()) {
            // Lines of other accounts, or with even one different auxiliary key, belong to another
            // balance and are passed over.
            if (rs.str(QStringLiteral("ccode")) != l.ccode) continue;
            bool same = true;
            for (int i = 0; i < keyCols.size() && same; ++i) same = rs.str(keyCols[i]) == keyVals[i];
            if (!same) continue;
            d -= rs.money(QStringLiteral("md"));
            c -= rs.money(QStringLiteral("mc"));
            df -= rs.money(QStringLiteral("md_f"));
            cf -= rs.money(QStringLiteral("mc_f"));
            dq -= rs.dbl(QStringLiteral("nd_s"));
            cq -= rs.dbl(QStringLiteral("nc_s"));
        }
    }
    // In other states nothing is added, so the movement stays zero and the stored balance is
    // shown.
    if (state == StateNew || state == StateModified) {
        // A table name cannot be bound as a parameter, so it is put into the text after going
        // through checkedIdentifier(); the values are bound.
        QString sql = QStringLiteral("SELECT sum(md) AS jjsum, sum(mc) AS djsum, sum(md_f) AS jwsum, sum(mc_f) AS dwsum, "
                                     "sum(nd_s) AS jssum, sum(nc_s) AS dssum FROM %1 WHERE ccode = ?")
                          .arg(DbConnection::checkedIdentifier(entryTable));
        QVariantList params{l.ccode};
        for (int i = 0; i < keyCols.size(); ++i) {
            // An empty key may be stored as NULL or as an empty string, and "= ?" would never
            // match NULL. arg() replaces both occurrences of %1 with the column name.
            if (keyVals[i].isEmpty()) {
                sql += QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(keyCols[i]);
            } else {
                sql += QStringLiteral(" AND %1 = ?").arg(keyCols[i]);
                params << keyVals[i];
            }
        }
        DbRecordset rs = db.OpenRecordset(sql, params);
        if (!rs.Eof()) {
            d += rs.money(QStringLiteral("jjsum"));
            c += rs.money(QStringLiteral("djsum"));
            df += rs.money(QStringLiteral("jwsum"));
            cf += rs.money(QStringLiteral("dwsum"));
            dq += rs.dbl(QStringLiteral("jssum"));
            cq += rs.dbl(QStringLiteral("dssum"));
        }
    }
    Balance v;
    // Each movement goes into the period's figure and into the cumulative one, so that both rows
    // of the table include the voucher.
    v.DebitAmt = v.SumDebit = d;
    v.CreditAmt = v.SumCredit = c;
    v.DebitFc = v.SumDebitFc = df;
    v.CreditFc = v.SumCreditFc = cf;
    v.DebitQty = v.SumDebitQty = dq;
    v.CreditQty = v.SumCreditQty = cq;
    r.z = addBalance(b, v);
    return r;
}

// Shows the values it is given and calculates nothing itself; qtyDecimals applies to the quantity
// column only.
frmZXYE::frmZXYE(const QString& account, const QString& aux, const QString& period, const QString& unit,
                 const QString& currency, const Balance& z, int qtyDecimals, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZXYE"));
    setWindowTitle(QStringLiteral("最新余额一览表"));
    auto* g = new QGridLayout(this);
    auto value = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: #0000FF"));
        return l;
    };
    labKM = value(account, "labKM");
    labFZX = value(aux, "labFZX");
    labTime = value(period, "labTime");
    labDW = value(unit, "labDW");
    labBZ = value(currency, "labBZ");
    const QList<QPair<QString, QLabel*>> rows{{QStringLiteral("科  目:"), labKM}, {QStringLiteral("辅助项:"), labFZX},
                                              {QStringLiteral("时  间:"), labTime}, {QStringLiteral("计量单位:"), labDW},
                                              {QStringLiteral("币种:"), labBZ}};
    for (int i = 0; i < rows.size(); ++i) {
        // The first three pairs take a grid row each, their values spanning three columns. The
        // last two share row 3: index 3 uses columns 0 and 1, index 4 columns 2 and 3.
        g->addWidget(new QLabel(rows[i].first, this), i < 3 ? i : 3, i < 3 ? 0 : (i - 3) * 2);
        g->addWidget(rows[i].second, i < 3 ? i : 3, i < 3 ? 1 : (i - 3) * 2 + 1, 1, i < 3 ? 3 : 1);
    }
    MSFlexGrid1 = new QTableWidget(6, 4, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("方向"), QStringLiteral("金额"), QStringLiteral("外币"), QStringLiteral("数量")});
    MSFlexGrid1->setVerticalHeaderLabels({QStringLiteral("期初余额"), QStringLiteral("本期借方发生"), QStringLiteral("本期贷方发生"),
                                          QStringLiteral("借方累计"), QStringLiteral("贷方累计"), QStringLiteral("期末余额")});
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The order of these rows must follow the vertical header labels above. Only the opening and
    // the closing row have a direction.
    const QList<QStringList> cells{
        {z.BeginDir, amountTextFrmZXYE(z.BeginAmt), amountTextFrmZXYE(z.BeginFc), qtyTextFrmZXYE(z.BeginQty, qtyDecimals)},
        {QString(), amountTextFrmZXYE(z.DebitAmt), amountTextFrmZXYE(z.DebitFc), qtyTextFrmZXYE(z.DebitQty, qtyDecimals)},
        {QString(), amountTextFrmZXYE(z.CreditAmt), amountTextFrmZXYE(z.CreditFc), qtyTextFrmZXYE(z.CreditQty, qtyDecimals)},
        {QString(), amountTextFrmZXYE(z.SumDebit), amountTextFrmZXYE(z.SumDebitFc), qtyTextFrmZXYE(z.SumDebitQty, qtyDecimals)},
        {QString(), amountTextFrmZXYE(z.SumCredit), amountTextFrmZXYE(z.SumCreditFc), qtyTextFrmZXYE(z.SumCreditQty, qtyDecimals)},
        {z.EndDir, amountTextFrmZXYE(z.EndAmt), amountTextFrmZXYE(z.EndFc), qtyTextFrmZXYE(z.EndQty, qtyDecimals)}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) {
            auto* it = new QTableWidgetItem(cells[r][c]);
            it->setTextAlignment(c == 0 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
            MSFlexGrid1->setItem(r, c, it);
        }
    for (int c = 1; c < 4; ++c) MSFlexGrid1->setColumnWidth(c, 140);
    MSFlexGrid1->setCurrentCell(0, 0);
    g->addWidget(MSFlexGrid1, 4, 0, 1, 4);
    resize(640, 320);
}

} // namespace gl::pz

namespace gl::pz {

void frmPz::menuCzxye_Click()
{
    PzCallState& c = pzc();
    const int m = c.mode;
    if ((m != ModeEntry && m != ModeAudit && m != ModeOutEntry) || c.state == StateEmpty || mbInCommand) return;
    try {
        // The edit is ended first so that a value just typed is part of the calculation; a refused
        // cell stops the command.
        if (PZBill1->Row() >= 0 && !finishCellEdit()) return;
        PlatformSession* ps = dynamic_cast<PlatformSession*>(&pzsys());
        // The balances come from the session's SysObject; with another kind of session, or without
        // that object, the command ends silently.
        if (!ps || !ps->sysObject()) return;
        SysObject& sys = *ps->sysObject();
        const PzLine line = curRecord();
        setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        LatestBalance r;
        try {
            // tmpAccVouch names the table from which the voucher's current lines are summed.
            r = computeLatestBalance(sys, line, c.head, c.state, c.tmpAccVouch);
        } catch (...) {
            // The wait cursor and the disabled window are undone before the exception goes on,
            // because the outer handler opens a message box.
            QApplication::restoreOverrideCursor();
            setEnabled(true);
            throw;
        }
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        if (!r.message.isEmpty()) {
            ui::MsgBox(r.message, ui::vbInformation, QStringLiteral("凭证"));
            return;
        }
        KmPro p;
        sys.GetKmPro(line.ccode, p);
        // The month text is asked for with the period less one: period 3 passes 2.
        frmZXYE dlg(sys.KmName(line.ccode) + QStringLiteral("(") + line.ccode + QStringLiteral(")"), r.auxText,
                    sys.Periods().MonthText(c.head.iperiod - 1), p.Unit, p.CurName, r.z, pzsys().qtyDecimals(), this);
        runModal(&dlg);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("凭证"));
    }
}

} // namespace gl::pz
