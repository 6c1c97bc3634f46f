#include "PzWinUtil.h"
#include "platform/ui/CalendarPopup.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbRecordset.h"
#include "platform/session/SysObject.h"
#include "platform/ui/Calculator.h"
#include "platform/suite/ReferDialog.h"
#include "platform/suite/SqlLike.h"
#include "platform/ui/ReturnPresses.h"
#include "platform/ui/ShellUtil.h"
#include "voucher/PzRights.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"
#include "voucher/PlatformSession.h"
#include "voucher/query/ModalRunner.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace gl::pz {

namespace {

bool isDigit(int key) { return key >= '0' && key <= '9'; }

void refuse(int& key)
{
    if (key != ' ') QApplication::beep();
    key = 0;
}

int byteLenPzWinUtil(const QString& s)
{
    int n = 0;
    for (const QChar ch : s) n += ch.unicode() > 255 ? 2 : 1;
    return n;
}

void amountFilter(QLineEdit* box, int& key, int decimals, bool allowMinus, int intDigits)
{
    if (!box) return;
    if (!amountKeyAccepted(box->text(), box->cursorPosition(), box->hasSelectedText(), key, decimals, allowMinus, intDigits))
        refuse(key);
}

class BoxKeyFilter : public QObject {
public:
    BoxKeyFilter(QLineEdit* box, BoxKind kind, int arg, bool minus) : QObject(box), box_(box), kind_(kind), arg_(arg), minus_(minus) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != box_ || e->type() != QEvent::KeyPress || !box_->isEnabled() || box_->isReadOnly()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            EnterToNext(box_, box_->window());
            return true;
        }
        const QString t = k->text();
        if (t.isEmpty()) return false; // navigation keys
        const int typed = t.at(0).unicode();
        int key = plainKey(typed);
        const int plain = key;
        switch (kind_) {
        case BoxKind::Money: MoneyKeyFilter(box_, key, arg_, minus_); break;
        case BoxKind::Price: PriceKeyFilter(box_, key, arg_, minus_); break;
        case BoxKind::VoucherNo: PzNoKeyFilter(box_, key, arg_); break;
        }
        if (key == 0) return true;
        if (plain == typed) return false;
        box_->insert(QString(QChar(char16_t(key))));
        return true;
    }

private:
    QLineEdit* box_;
    BoxKind kind_;
    int arg_;
    bool minus_;
};

} // namespace

void EnterPressesButtons(QDialog* dlg, QPushButton* def)
{
    if (!dlg) return;
    static const QString kName = QStringLiteral("EnterPressesButtons");
    auto* filter = dynamic_cast<ui::ReturnPressesButton*>(dlg->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    if (!filter) {
        filter = new ui::ReturnPressesButton(dlg);
        filter->setObjectName(kName);
    }
    for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
        b->removeEventFilter(filter);
        b->installEventFilter(filter);
    }
    if (def) def->setDefault(true);
}

void MoveToScreenCentre(QWidget* w)
{
    const QScreen* sc = w ? w->screen() : nullptr;
    if (!sc) return;
    QRect g = w->frameGeometry();
    g.moveCenter(sc->availableGeometry().center());
    w->move(g.topLeft());
}

namespace {
// Centres its window whenever the window shows.
class CentreWhenShown : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o == parent()) MoveToScreenCentre(static_cast<QWidget*>(o));
        return false;
    }
};
} // namespace

void CentreOnScreen(QWidget* w)
{
    if (w) w->installEventFilter(new CentreWhenShown(w));
}

int plainKey(int typed) { return typed == 0x3002 ? '.' : typed >= 0xFF01 && typed <= 0xFF5E ? typed - 0xFF01 + 0x21 : typed; }

bool amountKeyAccepted(const QString& text, int caret, bool hasSelection, int key, int decimals, bool allowMinus, int intDigits)
{
    if (key >= 1 && key <= 31) return true;
    if (key == ' ') return false;
    if (text.size() > 16) return false;
    const int point = text.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 when none
    if (point == 0 && text.size() > intDigits && key != '.') return false;
    if (caret < intDigits + 2 && point > intDigits + 1) return false;
    if (key == '.') return point == 0;
    if (isDigit(key)) return !(point > 0 && caret >= point && text.size() - point >= decimals);
    if (key == '-') return allowMinus && caret == 0 && !hasSelection;
    return false;
}

bool amountTextAccepted(const QString& text, int decimals, bool allowMinus, int intDigits)
{
    QString typed;
    for (const QChar ch : text) {
        const int key = ch.unicode();
        if (key < 32 || !amountKeyAccepted(typed, int(typed.size()), false, key, decimals, allowMinus, intDigits)) return false;
        typed += ch;
    }
    return true;
}

void MoneyKeyFilter(QLineEdit* box, int& key, int decimals, bool allowMinus) { amountFilter(box, key, decimals, allowMinus, 12); }
void PriceKeyFilter(QLineEdit* box, int& key, int decimals, bool allowMinus) { amountFilter(box, key, decimals, allowMinus, 14); }

void PzNoKeyFilter(QLineEdit* box, int& key, int maxLen)
{
    if (key >= 1 && key <= 31) return;
    if (box && isDigit(key) && byteLenPzWinUtil(box->text()) + 1 <= maxLen) return;
    refuse(key);
}

void EnterToNext(QWidget* control, QWidget* form) { ui::EnterToNext(control, form); }

void EnterMovesOn(QWidget* control) { ui::EnterMovesOn(control); }

void installKeyFilter(QLineEdit* box, BoxKind kind, int arg, bool allowMinus)
{
    if (box) box->installEventFilter(new BoxKeyFilter(box, kind, arg, allowMinus));
}

void ShowCalendar(QLineEdit* box)
{
    if (!box) return;
    QDate d = TextToDate(box->text());
    if (ui::PopCalendar(box, d)) box->setText(DateToText(d));
}

bool ShowKmRefer(QString& code, QWidget* parent)
{
    suite::ReferSource s;
    s.title = QStringLiteral("科目参照");
    s.from = QStringLiteral("code");
    s.columns = {QStringLiteral("ccode"), QStringLiteral("ccode_name")};
    s.captions = {QStringLiteral("科目编码"), QStringLiteral("科目名称")};
    s.searchCols = s.columns;
    s.where = QStringLiteral("bend = 1");
    s.orderBy = QStringLiteral("ccode");
    suite::ReferRow row;
    const bool chosen = suite::runRefer(pzsys().accConn(), s, code.trimmed(), row, parent);
    SysObject* sys = nullptr;
    if (auto* ps = dynamic_cast<PlatformSession*>(&pzsys())) sys = ps->sysObject();
    if (sys) {
        RefParam p;
        p.Para1 = sys->RefParam().Para1;
        p.Chosen = chosen;
        if (chosen) {
            p.Result1 = row.value(QStringLiteral("ccode"));
            p.Result2 = row.value(QStringLiteral("ccode_name"));
        }
        sys->SetRefParam(p);
    }
    if (chosen) code = row.value(QStringLiteral("ccode")).toString();
    return chosen;
}

QString ShowCalc(QWidget* owner, const QString& value, int left, int top)
{
    ui::Calculator calc(owner);
    calc.setWindowTitle(QStringLiteral("计算器"));
    if (left != 0 && top != 0) calc.placeAt(left, top);
    calc.setValue(value);
    return runModal(&calc) == QDialog::Accepted ? calc.Value() : value;
}

bool ShowRateRefer(const QString& currency, double& rate, QWidget* parent)
{
    suite::ReferSource s;
    s.title = QStringLiteral("汇率参照");
    s.from = QStringLiteral("exch");
    s.columns = {QStringLiteral("nflat"), QStringLiteral("cdate"), QStringLiteral("iperiod")};
    s.captions = {QStringLiteral("汇率"), QStringLiteral("日期"), QStringLiteral("期间")};
    s.searchCols = {QStringLiteral("cdate")};
    s.where = QStringLiteral("cexch_name = ?");
    s.params = {currency};
    s.orderBy = QStringLiteral("itype, iperiod, cdate");
    suite::ReferRow row;
    if (!suite::runRefer(pzsys().accConn(), s, QString(), row, parent)) return false;
    rate = row.value(QStringLiteral("nflat")).toDouble();
    return true;
}

bool ShowPzRefer(int kind, QString& text, QString* dept, QWidget* parent)
{
    suite::ReferSource s;
    QStringList where;
    QVariantList params;
    QString filter = text.trimmed();
    const QString department = dept ? dept->trimmed() : QString();
    const bool rights = optionTrue(QStringLiteral("GL"), QStringLiteral("bPZFZCtlFZ"));
    auto addRights = [&](const QString& field, const QString& objKind, const QString& cls = {}) {
        if (!rights) return;
        const AuthCondition a = GetAuthSql(field, objKind, cls);
        QString cond = a.sql.trimmed();
        if (cond.startsWith(QLatin1String("and "), Qt::CaseInsensitive)) cond = cond.mid(4);
        if (cond.isEmpty()) return;
        where << cond;
        params += a.params;
    };
    auto archive = [&s](const char* title, const char* table, const char* code, const char* name) {
        s.title = QString::fromUtf8(title);
        s.from = QString::fromLatin1(table);
        s.columns = {QString::fromLatin1(code), QString::fromLatin1(name)};
        s.captions = {QStringLiteral("编码"), QStringLiteral("名称")};
        s.searchCols = s.columns;
    };
    try {
        switch (kind) {
        case 1:
            archive("部门", "department", "cDepCode", "cDepName");
            if (rights && !pzsys().isAdmin()) {
                // The line condition of departments reads a line's person: the archive takes the codes alone.
                const AuthSubQuery q = pzsys().authSql(QStringLiteral("department"), QString(), QStringLiteral("R"));
                if (q.none) {
                    where << QStringLiteral("1=2");
                } else if (!q.isUnrestricted()) {
                    where << QStringLiteral("cDepCode IN (") + q.sql + QLatin1Char(')');
                    params += q.params;
                }
            }
            break;
        case 2:
            archive("职员", "person", "cPersonCode", "cPersonName");
            s.columns << QStringLiteral("cDepCode");
            s.captions << QStringLiteral("部门");
            if (!department.isEmpty()) {
                where << suite::likeClause(QStringLiteral("cDepCode"));
                params << (filter.isEmpty() ? suite::likePrefix(department) : suite::likeContains(department));
            }
            addRights(QStringLiteral("cPersonCode"), QStringLiteral("person"));
            break;
        case 3: {
            // "nn" item number, one separator, the value.
            bool ok = false;
            const int n = filter.left(2).toInt(&ok);
            if (!ok || n < 1 || n > 16) return false;
            archive("自定义项", "userdefine", "cValue", "cAlias");
            where << QStringLiteral("cid = ?");
            params << userDefineCid(n);
            filter = filter.size() > 3 ? filter.mid(3) : QString();
            break;
        }
        case 4: {
            const QString cls = filter.left(2).trimmed();
            filter = filter.size() >= 4 ? filter.mid(3).trimmed() : QString();
            if (cls == QLatin1String("ch")) {
                archive("存货", "inventory", "cInvCode", "cInvName");
            } else {
                const QString table = QStringLiteral("fitemss") + cls;
                if (cls.isEmpty() || !isDataTable(acc(), table)) return false;
                archive("项目", "", "citemcode", "citemname");
                s.from = table;
                if (cls != QLatin1String("98")) addRights(QStringLiteral("citemcode"), QStringLiteral("fitem"), cls);
            }
            break;
        }
        case 11:
            archive("客户", "customer", "cCusCode", "cCusAbbName");
            addRights(QStringLiteral("cCusCode"), QStringLiteral("customer"));
            break;
        case 12:
            archive("供应商", "vendor", "cVenCode", "cVenAbbName");
            addRights(QStringLiteral("cVenCode"), QStringLiteral("vendor"));
            break;
        case 26: archive("客户分类", "customerclass", "cCCCode", "cCCName"); break;
        case 27: archive("供应商分类", "vendorclass", "cVCCode", "cVCName"); break;
        case 28: archive("地区分类", "districtclass", "cDCCode", "cDCName"); break;
        default: return false;
        }
        s.where = where.join(QStringLiteral(" and "));
        s.params = params;
        suite::ReferRow row;
        if (!suite::runRefer(pzsys().accConn(), s, filter, row, parent)) return false;
        QString key = s.columns.first().toLower();
        const QString code = row.value(key).toString().trimmed();
        if (code.isEmpty()) return false;
        text = code;
        if (kind == 2 && dept) *dept = row.value(QStringLiteral("cdepcode")).toString().trimmed();
        return true;
    } catch (const DbError&) {
        return false; // a lookup that fails changes nothing
    }
}

void FillPeopleCombos(QComboBox* biller, QComboBox* checker, QComboBox* cashier)
{
    const QStringList ops = AccOperatorNames();
    biller->addItem(QString());
    biller->addItems(ops);
    checker->addItems({QString(), QStringLiteral("已审核凭证"), QStringLiteral("未审核凭证")});
    checker->addItems(ops);
    cashier->addItems({QString(), QStringLiteral("已签字凭证"), QStringLiteral("未签字凭证")});
    cashier->addItems(ops);
}

void FillSignCombo(QComboBox* combo, bool addBlank)
{
    if (!combo) return;
    combo->clear();
    const AuthCondition a = GetAuthSql(QStringLiteral("csign"), QStringLiteral("dsign"));
    DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT csign, ctext FROM dsign WHERE 1 = 1 ") + a.sql +
                                             QStringLiteral(" ORDER BY isignseq"),
                                         a.params);
    if (rs.Eof()) {
        combo->addItem(QString());
        combo->setCurrentIndex(0);
        return;
    }
    if (addBlank) combo->addItem(QString());
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("csign")).trimmed();
        combo->addItem(code + QLatin1Char(' ') + rs.str(QStringLiteral("ctext")).trimmed(), code);
    }
    combo->setCurrentIndex(0);
}

int readPzToolbarStyle() { return ReadToolbarStyle() == 1 ? 0 : 1; }

QToolBar* textButtonBar(QWidget* form)
{
    if (!form) return nullptr;
    if (auto* bar = form->findChild<QToolBar*>(QStringLiteral("CTBCtrl1"))) return bar;
    auto* tb = form->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    if (!tb) return nullptr;
    auto* bar = new QToolBar(form);
    bar->setObjectName(QStringLiteral("CTBCtrl1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    // The same actions: captions, tips, pictures, enabled and visible states follow Toolbar1.
    bar->addActions(tb->actions());
    if (auto* box = qobject_cast<QBoxLayout*>(form->layout())) {
        const int at = box->indexOf(tb);
        box->insertWidget(at < 0 ? 0 : at, bar);
    }
    bar->hide();
    return bar;
}

void SetPzToolbarStyle(QWidget* form)
{
    auto* tb = form ? form->findChild<QToolBar*>(QStringLiteral("Toolbar1")) : nullptr;
    QToolBar* bar = textButtonBar(form);
    if (!tb || !bar) return;
    if (pzg().tbStyle != 0) {
        tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tb->setIconSize(QSize(24, 24));
        tb->show();
        bar->hide();
    } else {
        tb->hide();
        bar->show();
        // The text buttons are wider than the pictures: the window widens to show them all,
        // within the screen; on a screen too narrow for them the buttons drop their pictures.
        const QMargins m = form->layout() ? form->layout()->contentsMargins() : QMargins();
        auto need = [&] { return bar->sizeHint().width() + m.left() + m.right(); };
        const int room = qMax(form->width(), form->screen() ? form->screen()->availableGeometry().width() : need());
        bar->setToolButtonStyle(need() > room ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        if (form->width() < need()) form->resize(qMin(need(), room), form->height());
    }
}

QIcon pzToolbarIcon(const QString& key)
{
    const QString path = QStringLiteral(":/pzicons/%1.png").arg(key.toLower());
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon pzToolbarImage(int number)
{
    if (number >= 1 && number <= 16) return pzToolbarIcon(QStringLiteral("Key%1").arg(number));
    if (number == 17) return pzToolbarIcon(QStringLiteral("KeyCF"));
    if (number == 21) return pzToolbarIcon(QStringLiteral("KeyCodeRemark"));
    return pzToolbarIcon(QStringLiteral("image%1").arg(number));
}

void fitHeadCells(QTableWidget* head, const QList<QTableWidget*>& follow)
{
    if (!head) return;
    const int margin = head->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, head) * 2 + 8;
    for (int col = 0; col < head->columnCount(); ++col) {
        if (head->isColumnHidden(col)) continue;
        int need = 0;
        for (int row = 0; row < head->rowCount(); ++row) {
            const QTableWidgetItem* it = head->item(row, col);
            if (!it || head->columnSpan(row, col) != 1) continue;
            for (const QString& line : it->text().split(QLatin1Char('\n')))
                need = std::max(need, QFontMetrics(it->font()).horizontalAdvance(line) + margin);
        }
        if (need <= head->columnWidth(col)) continue;
        head->setColumnWidth(col, need);
        for (QTableWidget* g : follow)
            if (g && col < g->columnCount()) g->setColumnWidth(col, need);
    }
}

} // namespace gl::pz
