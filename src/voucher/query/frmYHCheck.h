#pragma once
// Compare-style audit of the vouchers of the list, and the comparison table of its outcome.
#include "PzCompare.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;

namespace gl::pz {

class frmPZT;

class frmYHCheck : public QDialog {
    Q_OBJECT
public:
    // Audits the vouchers of list from its current row on.
    explicit frmYHCheck(frmPZT* list, QWidget* parent = nullptr);

    void addLine();          // one blank line (none beyond the stored count)
    void addCommand();       // 增加: checks and matches every line, then a new one after a matched last line
    void newLineRequest();   // moving down from the last line: matches it, then a new line or "输入有误！"
    void deleteLine();       // 删除
    bool recheck();          // checks the typed cells and matches every line; false when a cell was refused
    void showTable();        // 对照检查
    void audit();            // 审核
    void referCell(int row, int col); // reference button of an account or archive cell

    QLabel *lblDate, *lblPZNum, *lblZD;
    QTableWidget *SuperGrid1, *OldPZGrid;
    QPushButton *cmdAdd, *cmdDelete, *cmdCheckRef, *cmdCheck, *cmdExit;
    PzComparer cmp;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool loadCurrent();
    bool checkRow(int r);
    bool checkAccount(int r);
    void fixColumns();
    void placeFixed();
    CompareFields typedFields(int r) const;
    void showMarks();

    frmPZT* list_;
    QTableView* fixed_ = nullptr; // the first columns, kept in view
    bool checkingAccount_ = false;
    int period_ = 0, isignseq_ = 0, ibook_ = 0, no_ = 0;
    QString csign_, maker_;
};

class frmYHCheckTable : public QDialog {
    Q_OBJECT
public:
    explicit frmYHCheckTable(const PzComparer& cmp, QWidget* parent = nullptr);
    void ShowRows(int view);  // 0 all, 1 matched, 2 unmatched
    QTableWidget *OldPZGrid, *SuperGrid1;
    QRadioButton *optAll, *optOK, *optErr;
    QPushButton* cmdExit;
};

} // namespace gl::pz
