#pragma once
// The report manager "账簿" with the built-in reports "辅助明细表" and "科目备查资料" and the
// custom reports stored for the ledger (listed and deleted here; opened, added and designed
// by the suite's report component only); the built-in reports' filter dialog, and the report
// shown in a book window (print, preview, export of the frame).
#include "books/frame/BookModel.h"
#include "books/reports/ReportData.h"

#include <QDialog>
#include <QMap>
#include <QWidget>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace gl {
class SysObject;
}

namespace gl::books {
class BookWindow;
}

namespace gl::books::reports {

// The rows of a report as one page of a book.
class RptBookSource : public BookSource {
public:
    RptBookSource(QString title, RptResult result);
    BookLayout layout(PageStyle style) const override;
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;
    const RptResult& result() const { return result_; }

private:
    QString title_;
    RptResult result_;
};
// Text of a report cell as the grid, the print and the export show it.
QString RptCellText(const QVariant& v);

// Filter of a built-in report, preset like the manager opens it.
class frmRptFilter : public QDialog {
    Q_OBJECT
public:
    frmRptFilter(std::shared_ptr<SysObject> sys, const QString& report, const RptFilter& preset, QWidget* parent = nullptr);
    const QString& report() const { return report_; }
    // Checks the filter and reads the rows; false with the message shown.
    bool confirm();
    const RptResult& rows() const { return result_; }
    RptFilter filter() const;

    QLineEdit *txtDateFrom, *txtDateTo, *txtKm, *txtDept, *txtPerson, *txtCus, *txtVen, *txtItem;
    QComboBox* cboBook;
    // Name and class items of 辅助明细表 by caption.
    QMap<QString, QLineEdit*> nameBoxes;
    QPushButton *cmdOK, *cmdCancel;

private:
    std::shared_ptr<SysObject> sys_;
    QString report_;
    RptResult result_;
};

// Opens the report window of a confirmed filter; returns it (shown through the frame).
BookWindow* ShowReportWindow(std::shared_ptr<SysObject> sys, const QString& report, const RptResult& result);

// The two built-in reports as the manager opens them: the filter preset to the login date and
// unposted vouchers included; the memo report checks its memo names in every year first.
void OpenAssDetailReport();
void ShowCodeRemarkReport();

class frmZBGL : public QWidget {
    Q_OBJECT
public:
    explicit frmZBGL(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    QTreeWidget* KVzbgl1;
    QToolBar* Toolbar1;
    // Selected node: 1 folder, 2 report; 0 none.
    int NodeKind() const;
    QString ReportName() const;
    SysObject* session() const { return sys_.get(); }
    // The toolbar's commands by key ("Open", "Delete", "Refresh", "Exit", "Help").
    void command(const QString& key);
    // Opens a report by name with its preset filter (the manager's "Open").
    std::function<void(const QString&)> openReport;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refresh();
    QString subSysId() const; // "GF" in group finance, else "GL"
    std::shared_ptr<SysObject> sys_;
};

// The menu command 账表管理 (GL0088): one modeless window.
void ShowReportManager();

} // namespace gl::books::reports
