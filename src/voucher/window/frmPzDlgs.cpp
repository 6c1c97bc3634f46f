/*
 * Builds the small modal dialogs behind the voucher window's commands: picking a voucher to
 * reverse, a period, voided vouchers to delete, and naming or recalling a common voucher. Each
 * constructor creates and connects its widgets, and the caller reads the choice through the
 * accessors once the dialog was accepted. Where input needs checking, the confirm button gathers a
 * refusal text and accepts only when it stays empty. Database errors in those checks become the
 * refusal, so the dialog stays open for another try.
 */
#include "frmPzDlgs.h"
#include "platform/db/NumText.h"
#include "platform/ui/Captions.h"

#include "PzWinUtil.h"
#include "voucher/PzState.h"

#include "platform/db/DbRecordset.h"
#include "platform/ui/MsgBox.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gl::pz {

namespace {

QPushButton* button(QDialog* d, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, d);
    b->setObjectName(QString::fromLatin1(name));
    // Qt makes dialog buttons auto-default, so Enter would press whichever is focused or next.
    // This is turned off because EnterPressesButtons handles Enter for these dialogs.
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    // The row has no parent yet; the addLayout call of the dialog takes ownership. The leading
    // stretch pushes the buttons to the right.
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

// The first period of the year's data: the start month in the starting year, else 1.
int firstPeriod()
{
    const QDate start = pzsys().startDate();
    const int p = start.isValid() ? pzsys().dateToPeriod(start) : 0;
    // A missing start date gives 0 and falls to 1 like any value outside 1 to 12, so the result
    // can always serve as a month and as the lower bound of a loop.
    return p >= 1 && p <= 12 ? p : 1;
}
} // namespace

// ---- frmCXPZ

frmCXPZ::frmCXPZ(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmCXPZ"));
    setWindowTitle(QStringLiteral("冲销凭证"));
    auto* lay = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("请选择一张已记账凭证"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* form = new QFormLayout(frame);
    Combo1 = new QComboBox(frame);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo2 = new QComboBox(frame);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Text1 = new QLineEdit(frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    form->addRow(QStringLiteral("月    份"), Combo1);
    form->addRow(QStringLiteral("凭证类别"), Combo2);
    form->addRow(QStringLiteral("凭 证 号"), Text1);
    lay->addWidget(frame);
    Command1 = button(this, "Command1", QStringLiteral("确定"));
    Command2 = button(this, "Command2", QStringLiteral("放弃"));
    lay->addLayout(buttonRow({Command1, Command2}));

    // The month list starts at first_, so an index is the period minus first_. With first_ 4 and a
    // login period of 6, index 2 is selected and period() returns 2 + 4 = 6.
    first_ = firstPeriod();
    for (int p = first_; p <= 12; ++p) Combo1->addItem(QString::number(p) + QStringLiteral("月"), p);
    int login = pzsys().dateToPeriod(pzsys().loginDate());
    // A login date before the first period would give a negative index and leave no month
    // selected, so it is raised to the first one.
    if (login < first_) login = first_;
    Combo1->setCurrentIndex(login - first_);
    // If the voucher types cannot be read, the message appears and the dialog is still built.
    try {
        FillSignCombo(Combo2, false);
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
    }
    installKeyFilter(Text1, BoxKind::VoucherNo, 5);
    EnterMovesOn(Combo1);
    EnterMovesOn(Combo2);

    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The range is checked before the database is asked, so a number that is too large gets
        // its own message.
        if (number() > 32767) {
            ui::MsgBox(QStringLiteral("凭证号超出最大值32767"), ui::vbOKOnly, QString());
            return;
        }
        QString refusal;
        // A database error takes the same path as a refusal: it is shown, and the dialog stays
        // open with its input.
        try {
            refusal = ReversalRefusal(period(), csign(), number());
        } catch (const DbError& e) {
            refusal = e.description();
        }
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::vbInformation, kPzTitle);
            return;
        }
        accept();
    });
    EnterPressesButtons(this, Command1);
}

// Adds back the offset by which the list was shortened, so the result is a period and not a list
// position.
int frmCXPZ::period() const { return Combo1->currentIndex() + first_; }
// The type is the part of the entry before its first space: from "A Receipt" it takes "A".
QString frmCXPZ::csign() const { return Combo2->currentText().section(QLatin1Char(' '), 0, 0).trimmed(); }
int frmCXPZ::number() const { return gl::toInt(Text1->text()); }

// ---- frmQJ

frmQJ::frmQJ(int loginPeriod, QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmQJ"));
    setWindowTitle(QStringLiteral("整理凭证"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("请选择凭证期间:"), this));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Builds texts such as 2000.03 for year 2000, period 3. All twelve periods are listed, unlike
    // in frmCXPZ, so the position is simply the period minus 1.
    for (int p = 1; p <= 12; ++p) Combo1->addItem(QStringLiteral("%1.%2").arg(pzsys().year()).arg(p, 2, 10, QLatin1Char('0')), p);
    // The clamp keeps the index valid: a login period of 0 selects the first entry, 13 the last.
    Combo1->setCurrentIndex(std::clamp(loginPeriod, 1, 12) - 1);
    lay->addWidget(Combo1);
    Command1 = button(this, "Command1", QStringLiteral("确定"));
    Command2 = button(this, "Command2", QStringLiteral("取消"));
    lay->addLayout(buttonRow({Command1, Command2}));
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    EnterPressesButtons(this, Command1);
}

int frmQJ::period() const { return Combo1->currentIndex() + 1; }

// ---- frmPzzl

frmPzzl::frmPzzl(const QList<VoidedVoucher>& rows, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint), rows_(rows)
{
    setObjectName(QStringLiteral("frmPzzl"));
    setWindowTitle(QStringLiteral("作废凭证表"));
    auto* lay = new QVBoxLayout(this);
    // Grid row i stands for rows_[i] throughout this class. Sorting the grid or removing rows from
    // it would attach the marks to the wrong vouchers.
    MSFlexGrid1 = new QTableWidget(int(rows.size()), 4, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setHorizontalHeaderLabels({QStringLiteral("制单日期"), QStringLiteral("凭证编号"), QStringLiteral("制单人"), QStringLiteral(" 删除? ")});
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->verticalHeader()->hide();
    for (int i = 0; i < rows.size(); ++i) {
        const VoidedVoucher& v = rows[i];
        // The last cell starts empty, which means not marked; a Y in it means delete. The number
        // is padded, so type A with number 12 reads A-0012.
        const QStringList cells{v.date.toString(QStringLiteral("yyyy-MM-dd")),
                                v.csign + QLatin1Char('-') + QStringLiteral("%1").arg(v.no, 4, 10, QLatin1Char('0')), v.cbill, QString()};
        for (int c = 0; c < 4; ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            it->setTextAlignment(Qt::AlignCenter);
            MSFlexGrid1->setItem(i, c, it);
        }
        // Vouchers at or below the highest posted number stay in the list, unseen.
        MSFlexGrid1->setRowHidden(i, !v.visible);
    }
    MSFlexGrid1->resizeColumnsToContents();
    // The first three columns get twice the width of their content, and the last one stretches
    // over the rest.
    for (int c = 0; c < 3; ++c) MSFlexGrid1->setColumnWidth(c, 2 * MSFlexGrid1->columnWidth(c));
    MSFlexGrid1->horizontalHeader()->setStretchLastSection(true);
    // The dialog sees the table's keys first, which lets the space bar switch the mark.
    MSFlexGrid1->installEventFilter(this);
    lay->addWidget(MSFlexGrid1);
    Command3 = button(this, "Command3", QStringLiteral("全选"));
    Command4 = button(this, "Command4", QStringLiteral("全消"));
    Command1 = button(this, "Command1", QStringLiteral("确定"));
    Command2 = button(this, "Command2", QStringLiteral("放弃"));
    lay->addLayout(buttonRow({Command3, Command4, Command1, Command2}));
    resize(520, 360);
    // Hidden rows are passed over, so selecting all never marks a voucher the user cannot see. The
    // lambda is copied into both button handlers and so outlives the constructor.
    auto setAll = [this](bool on) {
        for (int i = 0; i < rows_.size(); ++i)
            if (!MSFlexGrid1->isRowHidden(i)) MSFlexGrid1->item(i, 3)->setText(on ? QStringLiteral("Y") : QString());
    };
    connect(Command3, &QPushButton::clicked, this, [setAll] { setAll(true); });
    connect(Command4, &QPushButton::clicked, this, [setAll] { setAll(false); });
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) {
        // Only a double click in the mark column counts; the other columns just show data.
        if (c == 3) toggle(r);
    });
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    // Puts the cursor on the first visible row, so the space bar works at once. If all rows are
    // hidden, no cell is made current.
    for (int i = 0; i < rows_.size(); ++i)
        if (!MSFlexGrid1->isRowHidden(i)) {
            MSFlexGrid1->setCurrentCell(i, 3);
            break;
        }
    EnterPressesButtons(this, Command1);
}

void frmPzzl::toggle(int row)
{
    // Without a current row the grid reports -1, which ends here along with hidden rows.
    if (row < 0 || row >= rows_.size() || MSFlexGrid1->isRowHidden(row)) return;
    QTableWidgetItem* it = MSFlexGrid1->item(row, 3);
    it->setText(it->text().isEmpty() ? QStringLiteral("Y") : QString());
}

bool frmPzzl::eventFilter(QObject* o, QEvent* e)
{
    if (o == MSFlexGrid1 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
        toggle(MSFlexGrid1->currentRow());
        // The key counts as handled even when no row could be switched, so the table does not act
        // on it too.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

QList<VoidedVoucher> frmPzzl::rows() const
{
    QList<VoidedVoucher> out = rows_;
    // The grid text alone decides the mark, replacing whatever the incoming list held. Hidden
    // vouchers stay in the result but come back unmarked, because neither toggle nor the
    // select-all button touches them.
    for (int i = 0; i < out.size(); ++i) out[i].marked = MSFlexGrid1->item(i, 3)->text() == QLatin1String("Y");
    return out;
}

bool frmPzzl::anyVisible() const
{
    // Tells whether there is anything to choose from; a list holding only hidden vouchers counts
    // as empty.
    for (int i = 0; i < rows_.size(); ++i)
        if (!MSFlexGrid1->isRowHidden(i)) return true;
    return false;
}

// ---- frmCYPzBm

frmCYPzBm::frmCYPzBm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmCYPzBm"));
    setWindowTitle(QStringLiteral("常用凭证生成"));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(20);
    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setMaxLength(30);
    form->addRow(QStringLiteral("代号"), Text1);
    form->addRow(QStringLiteral("说明"), Text2);
    lay->addLayout(form);
    cmdOK = button(this, "cmdOK", QStringLiteral("确 认"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("取 消"));
    lay->addLayout(buttonRow({cmdOK, cmdCancel}));
    EnterMovesOn(Text1);
    EnterMovesOn(Text2);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // The code is trimmed before the checks, so one made only of spaces counts as empty and "
        // A1 " is looked up as "A1".
        const QString code = Text1->text().trimmed();
        QString refusal;
        if (code.isEmpty()) refusal = QStringLiteral("常用凭证代号不能为空");
        else {
            try {
                if (CommonCodeExists(code)) refusal = QStringLiteral("常用凭证代号已存在");
            } catch (const DbError& e) {
                refusal = e.description();
            }
        }
        // The description is looked at only when the code has passed, so one message appears at a
        // time, the code's first.
        if (refusal.isEmpty() && Text2->text().trimmed().isEmpty()) refusal = QStringLiteral("常用凭证说明不能为空");
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::vbCritical, kPzTitle);
            return;
        }
        accept();
    });
    EnterPressesButtons(this, cmdOK);
}

// ---- frmTyCyPz

frmTyCyPz::frmTyCyPz(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmTyCyPz"));
    setWindowTitle(QStringLiteral("调用常用凭证"));
    auto* lay = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("常用凭证代号"), this);
    auto* fl = new QHBoxLayout(frame);
    Text1 = new QLineEdit(frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command3 = button(this, "Command3", QStringLiteral("..."));
    Command3->setToolTip(QStringLiteral("常用凭证列表 (F2)"));
    Command3->setFixedWidth(32);
    fl->addWidget(Text1);
    fl->addWidget(Command3);
    lay->addWidget(frame);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // The list stays hidden until the button or F2 asks for it, and its rows are read only then.
    List1->hide();
    lay->addWidget(List1);
    Command1 = button(this, "Command1", QStringLiteral("确定"));
    Command2 = button(this, "Command2", QStringLiteral("放弃"));
    lay->addLayout(buttonRow({Command1, Command2}));
    // A quote cannot be typed into the code.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited is not emitted by setText, so removing the quote does not call this handler
        // again.
        if (t.contains(QLatin1Char('\''))) Text1->setText(QString(t).remove(QLatin1Char('\'')));
    });
    auto showList = [this] {
        // The list is read anew each time it is opened. Clearing it can report a change to no
        // current item, which the handler below passes over.
        List1->clear();
        try {
            // Only rows with inid 1 are read, so a common voucher with several lines appears once.
            DbRecordset rs = acc().OpenRecordset(QStringLiteral("SELECT c_id, cText FROM GL_bfreq WHERE inid = 1 ORDER BY c_id"));
            for (; !rs.Eof(); rs.MoveNext()) {
                auto* it = new QListWidgetItem(rs.str(QStringLiteral("c_id")) + QStringLiteral("  ") + rs.str(QStringLiteral("cText")), List1);
                // The bare code is kept beside the display text, so choosing an entry need not
                // split the code from its description.
                it->setData(Qt::UserRole, rs.str(QStringLiteral("c_id")));
            }
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::vbCritical, kPzTitle);
        }
        // Reached after a database error too: the list then shows the entries read before it, if
        // any.
        List1->show();
        List1->setFocus();
    };
    connect(Command3, &QPushButton::clicked, this, showList);
    connect(List1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* it) {
        if (it) Text1->setText(it->data(Qt::UserRole).toString());
    });
    // A double click goes through the confirm button, so a chosen entry passes the same checks as
    // a typed code. The code is already in the box, set by the change of the current item.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { Command1->click(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1, &QPushButton::clicked, this, [this] {
        const QString c = code();
        QString refusal;
        if (c.isEmpty()) refusal = QStringLiteral("请输入常用凭证编号");
        else {
            try {
                // The opposite of the test in frmCYPzBm: here the code must already exist.
                if (!CommonCodeExists(c)) refusal = QStringLiteral("该编号的常用凭证不存在");
            } catch (const DbError& e) {
                refusal = e.description();
            }
        }
        if (!refusal.isEmpty()) {
            ui::MsgBox(refusal, ui::vbCritical, kPzTitle);
            // After a refusal the keyboard returns to the code, ready to be corrected.
            Text1->setFocus();
            return;
        }
        accept();
    });
    // F2 works through an action of the dialog and runs the same function as the list button.
    auto* f2 = new QAction(this);
    f2->setShortcut(Qt::Key_F2);
    addAction(f2);
    connect(f2, &QAction::triggered, this, showList);
    EnterPressesButtons(this, Command1);
}

// Trimmed here, so the check in the confirm handler and the caller get the same code.
QString frmTyCyPz::code() const { return Text1->text().trimmed(); }

} // namespace gl::pz
