#pragma once
// Personal aging: the condition dialog frmGRZLFXCond and the book window frmGRZLFX.
#include "GrAgeEngine.h"
#include "books/frame/BookWindow.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace gl::books::aging {

class GrAgeSource : public BookSource {
public:
    GrAgeSource(std::shared_ptr<SysObject> sys, const GrAgeCond& cond);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    GrAgeCond cond;
    GrAgeResult last; // the last run

private:
    std::shared_ptr<SysObject> sys_;
};

class frmGRZLFX : public BookWindow {
public:
    explicit frmGRZLFX(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    // Runs the analysis of cond and shows it.
    void frmGRDo(const GrAgeCond& cond);
    QLabel *lblLastDate = nullptr, *lblWB = nullptr;
    QPointer<QDialog> condDialog;
    // 查询: the condition dialog again.
    void rSearch();

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class frmGRZLFXCond : public QDialog {
public:
    explicit frmGRZLFXCond(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    QComboBox *cboKM = nullptr, *cboWB = nullptr;
    QCheckBox *chkWB = nullptr, *chkBook = nullptr;
    QLineEdit* txtLastDate = nullptr;
    QRadioButton *optLQ_NO = nullptr, *optSYWL = nullptr;
    // cmdCal: the calendar under the cut-off date (also F2 anywhere in the dialog).
    QPushButton *cmdCal = nullptr, *cmdZLSet = nullptr, *cmdOK = nullptr, *cmdCancal = nullptr;
    QTableWidget* grdQJ = nullptr;
    // Reads the persons' intervals into grdQJ, writing the default list where there is none.
    void showIntervals();
    // 确定: checks the date and the account's rights, runs the window; null when refused.
    frmGRZLFX* runOk();
    void editIntervals();
    // The cut-off date written back as the program reads it; "日期非法！" and false when it is none.
    bool checkDate();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The account's currency in 外币币种 ("无" without one, then 外币账龄分析 cannot be ticked).
    void accountChosen();
    std::shared_ptr<SysObject> sys_;
    QLabel* lblWB_ = nullptr;
    QPointer<frmGRZLFX> window_;
};

// The personal launcher's target: GL1006 has been begun; the window ends it.
void OpenGrAging();

} // namespace gl::books::aging
