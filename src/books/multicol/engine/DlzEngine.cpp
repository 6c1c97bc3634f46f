#include "books/multicol/engine/DlzEngine.h"

#include "platform/session/SysObject.h"

#include <QComboBox>

namespace gl::books::multicol {

bool LoadDlzCols(SysObject&, int, const QString&, DlzCols& cols, bool, const QString&)
{
    cols = DlzCols(1);
    return false;
}
QStringList GetDlzLeafCodes(SysObject&, const DlzCols&) { return {QString()}; }
QStringList GetDlzLeafCodes(SysObject&, const QStringList&) { return {QString()}; }
bool FindDlzCol(const DlzCols&, const QList<int>&, const QString&, bool, int&, int&) { return false; }
void MarkDlzHasSub(DlzCols&) {}
void MarkDlzSubCols(DlzCols&, bool, bool, const QStringList&, const QStringList&, QVector<bool>&, QVector<bool>&) {}
QString FormatDlzDate(const QVariant&) { return {}; }
DlzGridHead SetDlzGridHead(SysObject&, int kind, DlzCols&, const QString&)
{
    DlzGridHead h;
    h.kind = kind;
    return h;
}

struct DlzRun::Impl {};
DlzRun::DlzRun(SysObject&, const DlzDef&, const DlzGridHead&, const DlzCond&) : d_(std::make_unique<Impl>()) {}
DlzRun::~DlzRun() = default;
bool DlzRun::fetch(QVector<BookRow>&, int) { return false; }
bool DlzRun::done() const { return true; }
qint64 DlzRun::linesRead() const { return 0; }

BookPage ShowDlzData(SysObject&, const DlzDef&, const DlzGridHead&, const DlzCond&, BookStop&) { return {}; }
BookPage ShowDlzDataMerged(SysObject&, const DlzDef&, const DlzGridHead&, const DlzCond&, BookStop&) { return {}; }
QStringList XmClassItems(SysObject&, const QString&) { return {}; }
void FillXmClassCombo(SysObject&, const QString&, QComboBox*) {}
QVector<DlzItem> DlzCategoryItems(SysObject&, const QString&, const QString&) { return {}; }
BookPage ShowXmFlDlzData(SysObject&, const DlzDef&, const DlzGridHead&, const DlzCond&, BookStop&) { return {}; }
BookPage ShowDlzDataByItem(SysObject&, const DlzDef&, const DlzGridHead&, const DlzCond&, const QVector<DlzItem>&,
                           BookStop&)
{
    return {};
}

DlzSource::DlzSource(std::shared_ptr<SysObject> sys, DlzDef def, DlzCond cond)
    : sys_(std::move(sys)), def_(std::move(def)), cond_(std::move(cond))
{
}
BookLayout DlzSource::layout(PageStyle) const { return head_.layout; }
QVector<BookPageRef> DlzSource::pages() { return {}; }
BookPage DlzSource::page(const BookPageRef&, PageStyle, BookStop&) { return {}; }

QStringList DlzNames(SysObject&, bool) { return {}; }
void FillDlzNameCombo(SysObject&, QComboBox*, bool) {}
QStringList ParentKmItems(SysObject&, const QStringList&) { return {}; }
void FillParentKmCombo(SysObject&, QComboBox*, QComboBox*) {}
void setDlzListWindow(std::function<void(QWidget*)>) {}
void ShowDlzList(QWidget*) {}
void RegisterMultiColArea() {}

} // namespace gl::books::multicol
