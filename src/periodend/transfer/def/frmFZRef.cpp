/*
 * Shows a small modal dialog that edits one or two auxiliary values of an account, the kind
 * deciding which. The caption of each row is also its type tag: display, refer and resolve compare
 * the label text to choose which key of v_ they work on. Boxes hold display names while v_ holds
 * codes, so names are filled in on opening and turned back into codes on confirming. A pick from a
 * reference list writes v_ at once, yet confirming resolves the box text again through takeBoxes,
 * which either accepts all values or puts v_ back as it was.
 */
#include "frmFZRef.h"
#include "platform/ui/Captions.h"

#include "ZzdyDialogs.h"
#include "common/Refer.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::transfer {

namespace {
// Compared as whole strings with the label texts, full-width colon included, so a label must carry
// exactly one of these for its row to be recognised. The error message in resolve cuts the text at
// that colon.
const QString kPerson = QStringLiteral("个人："), kCus = QStringLiteral("客户："), kSup = QStringLiteral("供应商："),
              kDept = QStringLiteral("部门："), kItem = QStringLiteral("项目：");
} // namespace

frmFZRef::frmFZRef(SysObject& sys, const QString& kmCode, int kind, const CorrespondKeys& values, QWidget* parent)
    : QDialog(parent), sys_(sys), kmCode_(kmCode), v_(values)
{
    setObjectName(QStringLiteral("frmFZRef"));
    setWindowTitle(QStringLiteral("辅助项参照"));
    setModal(true);
    KmPro km;
    sys_.GetKmPro(kmCode, km);
    // Typed and picked items are looked up in this class, taken from the account, whereas display
    // uses the class that came with the values.
    itemClass_ = km.ItemClass2;

    Label1 = named(new QLabel(this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    txtRef1 = named(new QLineEdit(this), "txtRef1");
    txtRef2 = named(new QLineEdit(this), "txtRef2");
    cmdRef1 = named(new QPushButton(QStringLiteral("..."), this), "cmdRef1");
    cmdRef2 = named(new QPushButton(QStringLiteral("..."), this), "cmdRef2");
    cmdOK = named(new QPushButton(QStringLiteral("确定"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("取消"), this), "cmdCancel");
    for (QPushButton* b : {cmdRef1, cmdRef2}) b->setFixedWidth(28);
    for (QPushButton* b : {cmdRef1, cmdRef2, cmdOK, cmdCancel}) b->setAutoDefault(true);
    txtRef1->installEventFilter(this);
    txtRef2->installEventFilter(this);

    // Indexed by kind; an empty second caption means a single row. Kind 4 gives one department
    // box, kind 9 a customer box above a department box.
    static const QString captions[12][2] = {{}, {kPerson, {}}, {kCus, {}}, {kSup, {}}, {kDept, {}}, {kItem, {}}, {kCus, kItem},
                                            {kSup, kItem}, {kDept, kItem}, {kCus, kDept}, {kSup, kDept}, {kPerson, kItem}};
    // A kind outside 1 to 11 falls back to entry 0: both rows stay hidden and confirming succeeds
    // with an empty RetString.
    const int k = kind >= 1 && kind <= 11 ? kind : 0;
    Label1->setText(captions[k][0]);
    Label2->setText(captions[k][1]);
    boxes_ = captions[k][0].isEmpty() ? 0 : captions[k][1].isEmpty() ? 1 : 2;
    // Needs the captions set above, since display picks the key by label text.
    txtRef1->setText(display(Label1->text()));
    txtRef2->setText(display(Label2->text()));

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtRef1, 0, 1);
    grid->addWidget(cmdRef1, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtRef2, 1, 1);
    grid->addWidget(cmdRef2, 1, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, txtRef1, cmdRef1}) w->setVisible(boxes_ >= 1);
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, txtRef2, cmdRef2}) w->setVisible(boxes_ >= 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(buttons);
    setTabOrder(txtRef1, txtRef2);
    setTabOrder(txtRef2, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    resize(340, boxes_ >= 2 ? 130 : 100);

    connect(cmdRef1, &QPushButton::clicked, this, [this] { guarded([this] { refer(Label1, txtRef1); }); });
    connect(cmdRef2, &QPushButton::clicked, this, [this] { guarded([this] { refer(Label2, txtRef2); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The dialog stays open when a box is refused, so the user can correct it.
            if (takeBoxes()) accept();
        });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Turns the stored code of a caption's key into the text for its box; an empty key gives an empty
// box without a lookup. Mode 1 of the Resolve calls yields the shown text, mode 0 the code.
QString frmFZRef::display(const QString& c) const
{
    if (c == kPerson) return v_.person.isEmpty() ? QString() : sys_.ResolvePerson(v_.person, 1);
    if (c == kCus) return v_.cus.isEmpty() ? QString() : sys_.ResolveCus(v_.cus, 1);
    if (c == kSup) return v_.sup.isEmpty() ? QString() : sys_.ResolveVen(v_.sup, 1);
    if (c == kDept) return v_.dept.isEmpty() ? QString() : sys_.ResolveDept(v_.dept, 1);
    if (c == kItem) return v_.item.isEmpty() || v_.itemClass.isEmpty() ? QString() : sys_.ResolveItem(v_.itemClass, v_.item, 1);
    return {};
}

// Opens the reference list for the row's caption, starting from the text in the box. An empty code
// coming back leaves both the key and the box untouched.
void frmFZRef::refer(QLabel* label, QLineEdit* box)
{
    const QString c = label->text();
    QString code;
    QVariant name, extra;
    if (c == kItem) {
        // The item list takes class and search text in one string, separated by a space.
        QString text = itemClass_ + QLatin1Char(' ') + box->text();
        common::ShowRefer(common::referContextOf(&sys_), common::rfItem, text, code, name);
        if (code.isEmpty()) return;
        v_.item = code;
        v_.itemClass = itemClass_;
    } else if (c == kDept) {
        QString text = box->text().trimmed();
        common::ShowRefer(common::referContextOf(&sys_), common::rfDept, text, code, name);
        if (code.isEmpty()) return;
        v_.dept = code;
    } else if (c == kPerson) {
        QString text = box->text();
        common::ShowRefer(common::referContextOf(&sys_), common::rfPerson, text, code, name, &extra);
        if (code.isEmpty()) return;
        v_.person = code;
        PersonRec p;
        sys_.GetPerson(code, p);
        // The department follows the person, replacing any earlier one; resolve does the same for
        // a typed person.
        v_.dept = p.DeptCode;
    } else if (c == kCus || c == kSup) {
        QString text = box->text();
        common::ShowRefer(common::referContextOf(&sys_), c == kCus ? common::rfCustomer : common::rfVendor, text, code, name, &extra);
        if (code.isEmpty()) return;
        (c == kCus ? v_.cus : v_.sup) = code;
    } else {
        return;
    }
    box->setText(name.toString());
}

// Turns the box text into a code in v_ and rewrites the box with the resolved name. Empty text is
// valid and clears the key. Text that resolves to nothing also clears it, but then warns, returns
// the focus to the box and gives false; takeBoxes undoes the clearing.
bool frmFZRef::resolve(QLabel* label, QLineEdit* box)
{
    const QString c = label->text();
    const QString t = box->text().trimmed();
    QString shown;
    if (c == kItem) {
        shown = t.isEmpty() ? QString() : sys_.ResolveItem(itemClass_, t, 1);
        // Class and code are set or cleared together, so an item never stays behind without its
        // class.
        v_.itemClass = shown.isEmpty() ? QString() : itemClass_;
        v_.item = shown.isEmpty() ? QString() : sys_.ResolveItem(itemClass_, t, 0);
    } else if (c == kDept) {
        shown = t.isEmpty() ? QString() : sys_.ResolveDept(t, 1);
        v_.dept = shown.isEmpty() ? QString() : sys_.ResolveDept(t, 0);
    } else if (c == kPerson) {
        shown = t.isEmpty() ? QString() : sys_.ResolvePerson(t, 1);
        v_.person = shown.isEmpty() ? QString() : sys_.ResolvePerson(t, 0);
        if (!v_.person.isEmpty()) {
            PersonRec p;
            sys_.GetPerson(v_.person, p);
            v_.dept = p.DeptCode;
        } else {
            // Without a person the department derived from one must go too.
            v_.dept.clear();
        }
    } else if (c == kCus) {
        shown = t.isEmpty() ? QString() : sys_.ResolveCus(t, 1);
        v_.cus = shown.isEmpty() ? QString() : sys_.ResolveCus(t, 0);
    } else if (c == kSup) {
        shown = t.isEmpty() ? QString() : sys_.ResolveVen(t, 1);
        v_.sup = shown.isEmpty() ? QString() : sys_.ResolveVen(t, 0);
    }
    if (!t.isEmpty() && shown.isEmpty()) {
        // The part before the colon names the field: "客户：" gives "[客户]输入有误!请重输.".
        ui::MsgBox(QLatin1Char('[') + c.section(QStringLiteral("："), 0, 0) + QStringLiteral("]输入有误!请重输."), ui::vbInformation, kTransferTitle);
        box->setFocus();
        return false;
    }
    box->setText(shown);
    return true;
}

// Resolves the visible boxes, checks the department and builds RetString; false leaves v_ as it
// was on entry.
bool frmFZRef::takeBoxes()
{
    const CorrespondKeys before = v_;
    // The second box is not tried once the first fails, so one message appears at a time. The
    // snapshot is needed because the first box may already have changed v_ when the second is
    // refused.
    if ((boxes_ >= 1 && !resolve(Label1, txtRef1)) || (boxes_ >= 2 && !resolve(Label2, txtRef2))) {
        v_ = before;
        return false;
    }
    for (QLabel* l : {Label1, Label2}) {
        // Checks only a department entered in a visible box; one taken over from a person is not
        // tested for being a lowest-level department.
        if ((l == Label2 ? boxes_ < 2 : boxes_ < 1) || l->text() != kDept || v_.dept.isEmpty()) continue;
        DeptRec d;
        sys_.GetDept(v_.dept, d);
        if (!d.IsEnd) {
            ui::MsgBox(QStringLiteral("请输入末级部门！"), ui::vbCritical, kTransferTitle);
            v_ = before;
            return false;
        }
    }
    const QString a = boxes_ >= 1 ? txtRef1->text() : QString();
    const QString b = boxes_ >= 2 ? txtRef2->text() : QString();
    // Joins the names without a stray comma: "A" and "B" give "A,B", while an empty first box
    // gives just "B".
    RetString = a.isEmpty() ? b : b.isEmpty() ? a : a + QLatin1Char(',') + b;
    // Kinds without an item box never pass through the item branch of resolve, so a class that
    // came in without an item is dropped here.
    if (v_.item.isEmpty()) v_.itemClass.clear();
    return true;
}

// F2 in a box acts as a click on its "..." button, and the key press is consumed so that the line
// edit doesn't handle it as well.
bool frmFZRef::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        if (o == txtRef1) cmdRef1->click();
        else if (o == txtRef2) cmdRef2->click();
        return o == txtRef1 || o == txtRef2;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace gl::transfer
