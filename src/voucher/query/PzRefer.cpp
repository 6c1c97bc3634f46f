/*
 * Puts up the pick lists and pop-ups of the query dialogs and hands the choice back through
 * reference parameters. The archive, account and digest lists go one way: source() describes the
 * table, pick() runs the list on the account connection, and the caller reads the chosen row by
 * lower-case column names. The return value tells whether there is a choice, and a database error
 * in these lists counts as none. The delegate at the end puts a pick button into a grid cell and
 * leaves it to the callback to write the result.
 */
#include "PzRefer.h"

#include "ModalRunner.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbConnection.h"
#include "platform/suite/ReferDialog.h"
#include "platform/suite/SqlLike.h"
#include "platform/suite/UserDefRefer.h"
#include "platform/ui/BoxPopups.h"
#include "voucher/PzState.h"
#include "voucher/PzUtil.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace gl::pz {

namespace {
// The order of cols matters: the first two are the columns searched and the first one sorts the
// list, so callers give the code first and the name second. A third column, such as the full
// customer name, is not searched. cols must not be empty, as first() is taken from it.
suite::ReferSource source(const char* title, const QString& from, const QStringList& cols, const QStringList& caps)
{
    suite::ReferSource s;
    s.title = QString::fromUtf8(title);
    s.from = from;
    s.columns = cols;
    s.captions = caps;
    s.searchCols = cols.mid(0, 2);
    s.orderBy = cols.first();
    return s;
}

// A DbError ends here and looks to the caller like a list closed without a choice.
bool pick(QWidget* parent, const suite::ReferSource& s, const QString& filter, suite::ReferRow& row)
{
    try {
        return suite::runRefer(pzsys().accConn(), s, filter.trimmed(), row, parent);
    } catch (const DbError&) {
        return false;
    }
}
} // namespace

bool referArchive(QWidget* parent, int kind, const QString& text, QString& code, QString& name, const QString& itemClass, QString* extra)
{
    suite::ReferSource s;
    switch (kind) {
    case ReferDept:
        s = source("部门参照", QStringLiteral("department"), {QStringLiteral("cDepCode"), QStringLiteral("cDepName")},
                   {QStringLiteral("部门编码"), QStringLiteral("部门名称")});
        break;
    case ReferPerson:
        s = source("职员参照", QStringLiteral("person"), {QStringLiteral("cPersonCode"), QStringLiteral("cPersonName"), QStringLiteral("cDepCode")},
                   {QStringLiteral("职员编码"), QStringLiteral("职员名称"), QStringLiteral("部门编码")});
        break;
    case ReferItem:
        // The class becomes part of the table name, class "00" giving fitemss00, so an empty class
        // or one without such a table stops here before a query names it.
        if (itemClass.isEmpty() || !isDataTable(acc(), QStringLiteral("fitemss") + itemClass)) return false;
        s = source("项目参照", QStringLiteral("fitemss") + itemClass, {QStringLiteral("citemcode"), QStringLiteral("citemname")},
                   {QStringLiteral("项目编号"), QStringLiteral("项目名称")});
        break;
    case ReferCustomer:
        s = source("客户参照", QStringLiteral("customer"), {QStringLiteral("cCusCode"), QStringLiteral("cCusAbbName"), QStringLiteral("cCusName")},
                   {QStringLiteral("客户编码"), QStringLiteral("客户简称"), QStringLiteral("客户名称")});
        break;
    case ReferVendor:
        s = source("供应商参照", QStringLiteral("vendor"), {QStringLiteral("cVenCode"), QStringLiteral("cVenAbbName"), QStringLiteral("cVenName")},
                   {QStringLiteral("供应商编码"), QStringLiteral("供应商简称"), QStringLiteral("供应商名称")});
        break;
    default:
        return false;
    }
    suite::ReferRow row;
    if (!pick(parent, s, text, row)) return false;
    // Columns 0 and 1 of the source are the code and the display text, so for customers and
    // vendors name gets the abbreviation and not the full name. When the pick fails, code and name
    // keep what the caller had in them.
    code = row.value(s.columns.at(0).toLower()).toString();
    name = row.value(s.columns.at(1).toLower()).toString();
    if (extra && kind == ReferPerson) *extra = row.value(QStringLiteral("cdepcode")).toString();
    return !code.isEmpty();
}

bool ShowKmRefer(QWidget* parent, const QString& text, QString& code, QString& name)
{
    const suite::ReferSource s = source("科目参照", QStringLiteral("code"), {QStringLiteral("ccode"), QStringLiteral("ccode_name")},
                                        {QStringLiteral("科目编码"), QStringLiteral("科目名称")});
    suite::ReferRow row;
    if (!pick(parent, s, text, row)) return false;
    code = row.value(QStringLiteral("ccode")).toString();
    name = row.value(QStringLiteral("ccode_name")).toString();
    return !code.isEmpty();
}

bool ShowDigestRefer(QWidget* parent, QString& digest)
{
    const suite::ReferSource s = source("常用摘要", QStringLiteral("GL_bdigest"), {QStringLiteral("cid"), QStringLiteral("ctext")},
                                        {QStringLiteral("摘要编码"), QStringLiteral("摘要内容")});
    suite::ReferRow row;
    // No filter text is passed, and a chosen row counts even when its text is empty, unlike the
    // lists that test the code.
    if (!pick(parent, s, QString(), row)) return false;
    digest = row.value(QStringLiteral("ctext")).toString();
    return true;
}

bool ShowUserDefRefer(QWidget* parent, int n, const QString& text, QString& value)
{
    return suite::PickUserDefValue(pzsys().accConn(), parent, n, text, value);
}

bool CalendarPopup(QLineEdit* box, bool above) { return ui::CalendarPopup(box, above, runModal); }

bool CalculatorPopup(QLineEdit* box, bool above) { return ui::CalculatorPopup(box, above, runModal); }

namespace {
class ReferDelegate : public QStyledItemDelegate {
public:
    ReferDelegate(QObject* parent, std::function<void(int, int)> pick, int maxLength)
        : QStyledItemDelegate(parent), pick_(std::move(pick)), maxLength_(maxLength)
    {
    }
    // The editor is a holder widget with the line edit and the button side by side. Row and column
    // are taken when the editor opens, and the callback is copied into the connection, so a click
    // does not reach back into the delegate.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* w = new QWidget(parent);
        auto* lay = new QHBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* edit = new QLineEdit(w);
        edit->setObjectName(QStringLiteral("referEdit"));
        if (maxLength_ > 0) edit->setMaxLength(maxLength_);
        auto* button = new QToolButton(w);
        button->setObjectName(QStringLiteral("referButton"));
        button->setText(QStringLiteral("⋯"));
        // The button takes no focus, so a click on it leaves the focus in the line edit.
        button->setFocusPolicy(Qt::NoFocus);
        lay->addWidget(edit, 1);
        lay->addWidget(button);
        // The focus given to the holder is passed on to the line edit, so typing works at once.
        w->setFocusProxy(edit);
        const int row = index.row(), col = index.column();
        auto pick = pick_;
        QObject::connect(button, &QToolButton::clicked, w, [pick, row, col] { pick(row, col); });
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // A plain holder widget has no user property for the base class to fill, so the line edit
        // is looked up as its child; setModelData does the same.
        if (auto* e = editor->findChild<QLineEdit*>()) e->setText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* e = editor->findChild<QLineEdit*>()) model->setData(index, e->text());
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

private:
    std::function<void(int, int)> pick_;
    int maxLength_;
};
} // namespace

QStyledItemDelegate* makeReferDelegate(QObject* parent, std::function<void(int, int)> pick, int maxLength)
{
    return new ReferDelegate(parent, std::move(pick), maxLength);
}

} // namespace gl::pz
