/*
 * Lets the user mark the foreign-currency accounts to be revalued, name the account that receives
 * the difference and pick a voucher type. The constructor builds the window and ends in load(),
 * which keeps the stored definition in loaded_ as the baseline for later comparison. Marks change
 * through toggle(), while the receiving account is examined by checkEntry(), both after the focus
 * leaves its box and again from save(). save() gathers everything into an ExchangeDef and stores
 * it only while the database still matches loaded_.
 */
#include "frmHDSY.h"
#include "platform/ui/Captions.h"

#include "ZzdyDialogs.h"
#include "common/Refer.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WindowHelp.h"

#include <QApplication>

#include <algorithm>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
} // namespace

frmHDSY::frmHDSY(SysObject& sys, QWidget* parent) : QDialog(parent), sys_(sys)
{
    setObjectName(QStringLiteral("frmHDSY"));
    setWindowTitle(QStringLiteral("汇兑损益结转设置 "));
    ui::bindHelpKey(this);
    setModal(true);
    Combo1 = named(new QComboBox(this), "Combo1");
    Text1 = named(new QLineEdit(this), "Text1");
    Text1->installEventFilter(this);
    Command3 = named(new QPushButton(QStringLiteral("..."), this), "Command3");
    Command3->setFixedWidth(32);
    Command3->installEventFilter(this);
    MSFlexGrid1 = named(new QTableWidget(0, 4, this), "MSFlexGrid1");
    MSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("外币科目编号"), QStringLiteral("外币科目名称"), QStringLiteral("币种"),
                                            QStringLiteral("是否计算汇兑损益")});
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->verticalHeader()->setVisible(false);
    // The set widths (twips at 15 a pixel), widened where a heading needs more.
    const int twips[4] = {1500, 1850, 600, 1700};
    for (int c = 0; c < 4; ++c) {
        const int heading = MSFlexGrid1->fontMetrics().horizontalAdvance(MSFlexGrid1->horizontalHeaderItem(c)->text()) + 16;
        // Integer division, so 1500 twips give 100 pixels and 1700 give 113; the heading's width
        // wins when it is larger.
        MSFlexGrid1->setColumnWidth(c, std::max(twips[c] / 15, heading));
    }
    MSFlexGrid1->installEventFilter(this);
    Command1 = named(new QPushButton(QStringLiteral("确定"), this), "Command1");
    Command2 = named(new QPushButton(QStringLiteral("取消"), this), "Command2");
    for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(named(new QLabel(QStringLiteral("凭证类别"), this), "Label1"));
    top->addWidget(Combo1);
    top->addSpacing(20);
    top->addWidget(named(new QLabel(QStringLiteral("汇兑损益入账科目"), this), "Label2"));
    top->addWidget(Text1);
    top->addWidget(Command3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(MSFlexGrid1, 1);
    v->addLayout(buttons);
    resize(620, 460);

    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { guarded([this, r] { toggle(r); }); });
    connect(Command3, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // RefParam is shared with the reference window: the current text goes in as Para1, and
            // Result1 is read only if Chosen is set, so closing the window without a choice leaves
            // the box as it was.
            sys_.RefParam().Para1 = Text1->text();
            common::ShowAccountRefShared(sys_);
            if (sys_.RefParam().Chosen) Text1->setText(sys_.RefParam().Result1.toString());
            Text1->setFocus();
        });
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (save()) accept();
        });
    });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void frmHDSY::load()
{
    // The combo must be filled before the stored sign is looked up in it at the end of this
    // method.
    sys_.FillSignCombo(Combo1, false);
    DbConnection& db = *sys_.AccConn();
    loaded_ = readExchange(db);
    // One query serves both purposes: the row with itrans 5 is the receiving account, the others
    // are last-grade currency accounts for the grid. Each parameter switches a filter off: with
    // CusByAR set the first is 1 and customer accounts are listed; with 0 only rows with bcus = 0
    // pass. The second does the same for suppliers.
    DbRecordset rs = db.OpenRecordset(
        QStringLiteral("SELECT itrans, ccode, ccode_name, cexch_name, bexchange FROM code WHERE itrans = 5 OR (cexch_name IS NOT NULL"
                       " AND bend = 1 AND (? = 1 OR bcus = 0) AND (? = 1 OR bsup = 0)) ORDER BY ccode"),
        {sys_.AccInfo().CusByAR ? 1 : 0, sys_.AccInfo().VenByAP ? 1 : 0});
    for (; !rs.Eof(); rs.MoveNext()) {
        // The receiving account goes to the text box and is never listed as a line to revalue,
        // even if it has a currency itself.
        if (rs.integer("itrans") == int(AccountMark::ExchEntry)) {
            Text1->setText(rs.str("ccode"));
            continue;
        }
        const int r = MSFlexGrid1->rowCount();
        MSFlexGrid1->insertRow(r);
        // Any text in the last column means marked; toggle() and save() test only whether it is
        // empty. Every row gets all four items, which save() relies on when it reads them without
        // a null check.
        const QString cells[4] = {rs.str("ccode"), rs.str("ccode_name"), rs.str("cexch_name"),
                                  rs.integer("bexchange") ? QStringLiteral("Y") : QString()};
        for (int c = 0; c < 4; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            if (c >= 2) it->setTextAlignment(Qt::AlignCenter);
            MSFlexGrid1->setItem(r, c, it);
        }
    }
    if (loaded_)
        for (int i = 0; i < Combo1->count(); ++i)
            if (signCode(Combo1->itemText(i)) == loaded_->sign) {
                Combo1->setCurrentIndex(i);
                break;
            }
}

void frmHDSY::toggle(int row)
{
    QTableWidgetItem* it = MSFlexGrid1->item(row, 3);
    // Space can arrive with no current row; currentRow() is then -1 and there is no item to
    // switch.
    if (!it) return;
    // Removing a mark needs no check of the account; only setting one does.
    if (!it->text().isEmpty()) {
        it->setText(QString());
        return;
    }
    KmPro km;
    sys_.GetKmPro(MSFlexGrid1->item(row, 0)->text(), km);
    if (!km.DeptCusItemClass.isEmpty() || !km.DeptVenItemClass.isEmpty() || !km.DeptPersonItemClass.isEmpty()) {
        ui::MsgBox(QStringLiteral("本版暂不支持这个科目辅助核算的转账定义！"), ui::vbOKOnly, QString());
        return;
    }
    it->setText(QStringLiteral("Y"));
}

// The box is rewritten with the resolved code before the account's properties are tested, so a
// refused account stays visible in its resolved form. The return value, not a filled code, tells
// whether the account passed: it must be last-grade and have no auxiliary items, currency or
// quantity unit.
bool frmHDSY::checkEntry(QString& code, bool onSave)
{
    auto refuse = [this](const char* t) {
        ui::MsgBox(QString::fromUtf8(t), ui::vbCritical, kTransferTitle);
        Text1->setFocus();
        return false;
    };
    code = sys_.ResolveKm(Text1->text().trimmed(), 2);
    // This must come before the general refusal below, which would otherwise answer a failed save
    // with the critical box.
    if (code.isEmpty() && onSave) {
        ui::MsgBox(QStringLiteral("入账科目非法"), ui::vbOKOnly, QString());
        Text1->setFocus();
        return false;
    }
    if (code.isEmpty()) return refuse("入账科目非法");
    Text1->setText(code);
    KmPro km;
    sys_.GetKmPro(code, km);
    if (!km.IsEnd) return refuse("入账科目非末级");
    if (km.IsAss) return refuse("入账科目不能有辅助项");
    if (!km.CurName.isEmpty()) return refuse("入账科目不能有外币");
    if (!km.Unit.isEmpty()) return refuse("入账科目不能有数量");
    return true;
}

bool frmHDSY::save()
{
    ExchangeDef d;
    d.sign = signCode(Combo1->currentText());
    // listed takes every code in the grid, exchangeCodes just the marked ones: three lines with
    // the second marked give three codes and one.
    QStringList listed;
    for (int r = 0; r < MSFlexGrid1->rowCount(); ++r) {
        listed << MSFlexGrid1->item(r, 0)->text();
        if (!MSFlexGrid1->item(r, 3)->text().isEmpty()) d.exchangeCodes << listed.last();
    }
    // An empty receiving account is accepted as long as no line is marked, which allows the
    // setting to be emptied.
    if (!Text1->text().trimmed().isEmpty()) {
        if (!checkEntry(d.entryCode, true)) return false;
    } else if (!d.exchangeCodes.isEmpty()) {
        ui::MsgBox(QStringLiteral("有科目进行汇兑损益计算，入账科目不能为空"), ui::vbCritical, kTransferTitle);
        Text1->setFocus();
        return false;
    }
    // Another session's save since the window was loaded is not overwritten.
    auto key = [](const std::optional<ExchangeDef>& x) {
        // No definition gives an empty list, while a stored one gives three strings even if all
        // are blank, so the two never compare equal. The codes are joined in the order read, so a
        // different order also counts as a change.
        if (!x) return QStringList();
        return QStringList{x->sign, x->entryCode, x->exchangeCodes.join(QLatin1Char(','))};
    };
    // Reads the definition afresh at each call and compares it with loaded_, so loaded_ must not
    // be replaced until the save is over.
    const StillAsRead asRead = [&](DbConnection& c) { return key(readExchange(c)) == key(loaded_); };
    auto changed = [] {
        ui::MsgBox(QStringLiteral("汇兑损益结转设置已被他人修改,请重新打开后再设置"), ui::vbCritical, kTransferTitle);
        return false;
    };
    if (!asRead(*sys_.AccConn())) return changed();
    try {
        saveExchange(*sys_.AccConn(), d, listed, asRead);
    } catch (const DefinitionChanged&) {
        return changed();
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("科目已被删除或修改,请重新选择科目!"), ui::vbCritical, QString());
        return false;
    }
    // Renews the baseline; otherwise a further save() from this window would take its own earlier
    // save for another session's.
    loaded_ = readExchange(*sys_.AccConn());
    return true;
}

bool frmHDSY::eventFilter(QObject* o, QEvent* e)
{
    // Leaving the receiving account for another control examines it; towards 取消, or empty, not
    // (确定 examines it itself). The check runs once the click that moved the focus is over, so
    // the focus it gives back to the box stays there.
    if (o == Text1 && e->type() == QEvent::FocusOut) {
        // Qt has already moved the focus when this event arrives, so focusWidget() names the
        // control that receives it. Opening a popup or switching windows does not count as leaving
        // the box.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        QWidget* next = QApplication::focusWidget();
        if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason && next && next != Command1 && next != Command2 &&
            next != Command3 && isAncestorOf(next) && !Text1->text().trimmed().isEmpty())
            QTimer::singleShot(0, this, [this] {
                // The window may have closed or the focus may have returned before the timer
                // fires; no message is due then.
                if (!isVisible() || Text1->hasFocus()) return;
                guarded([this] {
                    QString code;
                    checkEntry(code);
                });
            });
        return QDialog::eventFilter(o, e);
    }
    // Tabbing onto the lookup button opens the account reference as its click does.
    if (o == Command3 && e->type() == QEvent::FocusIn) {
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        // Only the Tab reasons count, because a mouse click also focuses the button and would open
        // the reference a second time. The delay lets the focus change finish before the modal
        // window opens.
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) QTimer::singleShot(0, Command3, [this] { Command3->click(); });
        return QDialog::eventFilter(o, e);
    }
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (o == MSFlexGrid1 && key == Qt::Key_Space) {
            // Returning true keeps the space from the grid's own key handling.
            guarded([this] { toggle(MSFlexGrid1->currentRow()); });
            return true;
        }
        if (o == Text1 && key == Qt::Key_F2) {
            Command3->click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void openExchangeWindow(SysObject& sys, QWidget* owner)
{
    frmHDSY w(sys, owner);
    w.exec();
}

} // namespace gl::transfer
