#pragma once
// Base-data windows opened from the main menu, and the name lookups of the archives.
#include <QString>

class QWidget;

namespace gl {
class SysObject;
}

namespace gl::common {

// Menu commands. Each begins its function's task (refused: nothing opens) and ends it when
// its window closes. parent: the main window or its MDI area (null: the program's).
void OpenAccChart(QWidget* parent = nullptr);          // GL010001 会计科目
void OpenCurrency(QWidget* parent = nullptr);          // GL010002 外币及汇率
void OpenVoucherType(QWidget* parent = nullptr);       // GL010004 凭证类别
void OpenSettleStyles(QWidget* parent = nullptr);      // AS018Q 结算方式
void OpenDistrictClasses(QWidget* parent = nullptr);   // AS007Q 地区分类
void OpenCustomerClasses(QWidget* parent = nullptr);   // AS010Q 客户分类
void OpenVendorClasses(QWidget* parent = nullptr);     // AS004Q 供应商分类
void OpenPersonArchive(QWidget* parent = nullptr);     // AS020Q 职员档案
void OpenDepartmentArchive(QWidget* parent = nullptr); // AS021Q 部门档案
void OpenCustomerArchive(QWidget* parent = nullptr);   // AS011Q 客户档案
void OpenVendorArchive(QWidget* parent = nullptr);     // AS005Q 供应商档案
void ShowXmArchive(QWidget* parent = nullptr);         // GL0101005 项目档案
void OpenUserDefItems(QWidget* parent = nullptr);      // GL01011 自定义项
void OpenCommonDigests(QWidget* parent = nullptr);     // GL0210 常用摘要 (modal list)
void OpenCommonVouchers(QWidget* parent = nullptr);    // GL0211 常用凭证 (modal list)

// Hands the menu commands of the archives (GL010001 ...) to the main window's dispatcher.
void RegisterBaseDataLaunchers();

// Names of archive codes through the session object ("" when unknown).
QString GetDeptName(SysObject& sys, const QString& code);
bool IsDeptEnd(SysObject& sys, const QString& code);
QString GetPersonName(SysObject& sys, const QString& code);
QString GetItemName(SysObject& sys, const QString& itemClass, const QString& code); // "" on any error
QString GetCusName(SysObject& sys, const QString& code);
QString GetVenName(SysObject& sys, const QString& code);
// The same on the program's session.
QString GetDeptName(const QString& code);
bool IsDeptEnd(const QString& code);
QString GetPersonName(const QString& code);
QString GetItemName(const QString& itemClass, const QString& code);
QString GetCusName(const QString& code);
QString GetVenName(const QString& code);

} // namespace gl::common
