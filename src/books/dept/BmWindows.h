#pragma once
// The six department book windows on the book frame: 部门科目总账 (frmBmKmZZ), 部门总账
// (frmBmBmZZ), 部门三栏总账 (frmBmSLZZ), 部门科目明细账 (frmBmKmMXZ), 部门明细账 (frmBmMxz) and
// 部门三栏明细账 (frmBmSLMxz). The page combo lists accounts (or departments in frmBmBmZZ and
// frmBmMxz); the three-column windows choose their department in RefGridBm beside it.
// Commands of their own: rDrillMXZ / rDrillZZ / rDrillPZ, rView2 (cumulative columns),
// rCode (English account names), rSearch (the condition dialog again), rRestore (default
// widths), rLock (digest lock of 部门三栏明细账), rDigestOpt (digest options of the detail ledgers).
#include "books/dept/BmEngine.h"
#include "books/frame/BookWindow.h"

#include <QPointer>

class QComboBox;
class QLabel;

namespace gl::books::dept {

class BmZzSource;
class BmSlZzSource;
class BmMxzSource;

enum class BmKind { KmZZ, BmZZ, SLZZ, KmMXZ, Mxz, SLMxz };

// Caption, function id and window name of a kind.
QString bmCaption(BmKind k);
QString bmFunctionId(BmKind k);

struct BmQuery {
    QString code;                // account (KmZZ, SLZZ, KmMXZ, SLMxz)
    QString dept;                // department (BmZZ, SLZZ, Mxz, SLMxz)
    QString deptFrom, deptTo;    // KmZZ, KmMXZ
    int m1 = 1, m2 = 12;
    bool include = false;
    QString pageStyle;           // "" keeps the window's
};

class BmWindow : public BookWindow {
    Q_OBJECT
public:
    BmWindow(BmKind kind, std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~BmWindow() override;
    BmKind kind() const { return kind_; }

    // Lists the pages and shows the query's account or department.
    void setQuery(const BmQuery& q);
    const BmQuery& query() const { return q_; }
    QString SelKmCode() const;
    QString SelBmCode() const;
    // The condition dialog shown again by rSearch.
    void setCondDialog(QDialog* d) { cond_ = d; }

    void rDrillMXZ();
    void rDrillZZ();
    void rDrillPZ();
    void rView2();
    void rCode();
    void rSearch();
    void rRestore();    // default column widths
    void rLock();       // 部门三栏明细账: the columns up to the digest held in place
    void rDigestOpt();  // detail ledgers: the digest options
    // 定位: the row of a chosen department (by-account windows) or account (by-department).
    void rFind() override;
    bool digestLocked() const;
    // 部门科目总账 and 部门总账: the cumulative columns shown or hidden, the "累计" button with them.
    void showCumulative(bool shown);
    bool cumulativeShown() const;
    // 部门三栏总账 prints no month: the page covers the year.
    QMap<QString, QString> printHead() const override;

    QComboBox* RefGridBm = nullptr; // department of the three-column windows
    QLabel* lblMsg = nullptr;       // wait text of a fill

protected:
    void onPageShown() override;
    void keyPressEvent(QKeyEvent* e) override;
    // The general ledgers keep their output layout (which columns show) with their widths.
    void widthsSaved(const QList<int>& gridWidths) override;
    // Widths are kept with the Chinese account names shown.
    QList<int> widthsToKeep(const BookLayout& shown, const QList<int>& gridWidths) const override;
    // ... and laid back with the English names in their place while those are shown.
    QList<int> keptWidthsFor(const BookLayout& layout, const QList<int>& kept) const override;

private:
    bool isDetail() const { return kind_ == BmKind::KmMXZ || kind_ == BmKind::Mxz || kind_ == BmKind::SLMxz; }
    bool pagesAreDepartments() const { return kind_ == BmKind::BmZZ || kind_ == BmKind::Mxz; }
    void deptChosen();
    // The prompt for an account page the operator may not read.
    void tellAccountRefused();
    void applyQueryToSource();
    QList<int> nameColumns() const; // Chinese and English account names
    // A two-state toolbar button shown pressed or released.
    void checkTool(const QString& name, bool on);

    BmKind kind_;
    std::shared_ptr<SysObject> sys_;
    BmQuery q_;
    std::shared_ptr<BmZzSource> zz_;
    std::shared_ptr<BmSlZzSource> sl_;
    std::shared_ptr<BmMxzSource> mx_;
    std::shared_ptr<clsDigestDisp> digest_;
    QPointer<QDialog> cond_;
    bool englishName_ = false;
    bool drillBusy_ = false;
    // The operator's rights on the account and the department a drill would open: the first
    // refusal is told and true returned.
    bool drillRefused(bool account, bool dept);
    bool settingDept_ = false;
    bool quietRights_ = false;
};

#define GL_BM_WINDOW(Name, Kind)                                                                                      \
    class Name : public BmWindow {                                                                                 \
    public:                                                                                                        \
        explicit Name(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr) : BmWindow(Kind, std::move(sys), parent) {} \
    };
GL_BM_WINDOW(frmBmKmZZ, BmKind::KmZZ)
GL_BM_WINDOW(frmBmBmZZ, BmKind::BmZZ)
GL_BM_WINDOW(frmBmSLZZ, BmKind::SLZZ)
GL_BM_WINDOW(frmBmKmMXZ, BmKind::KmMXZ)
GL_BM_WINDOW(frmBmMxz, BmKind::Mxz)
GL_BM_WINDOW(frmBmSLMxz, BmKind::SLMxz)
#undef GL_BM_WINDOW

// The open window of a kind, if any.
BmWindow* openBmWindow(BmKind k);
// The operator's rights on an account and a department of a department book (either may be
// empty): the first refusal is told ("提示信息") and true returned.
bool BmRightsRefuse(SysObject& sys, const QString& account, const QString& dept);
// Opens (or reuses) the window of a kind with the query and shows it; the task is begun
// for a new window unless the caller began it. Returns the window, or null when the task was refused.
BmWindow* showBmBook(BmKind k, const BmQuery& q, bool taskBegun = false);

} // namespace gl::books::dept
