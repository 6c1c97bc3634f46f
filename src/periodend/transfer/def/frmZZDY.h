#pragma once
// 自定义转账设置: the custom transfers of the account set, one shown at a time with its lines
// in an edit grid; lines are checked cell by cell and row by row and saved in one go.
#include <QDialog>
#include <QSet>
#include <QString>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTableWidget;
class QTableWidgetItem;
class QToolBar;

namespace gl {
class SysObject;
struct KmPro;
namespace print {
class RTPrn;
class TableViewGridSource;
} // namespace print
} // namespace gl

namespace gl::transfer {

class ZdyGrid;

class frmZZDY : public QDialog {
    Q_OBJECT
public:
    // Grid columns.
    enum Col {
        cZY = 0, cKM = 1, cBM = 2, cBMCode = 3, cGR = 4, cGRCode = 5, cKH = 6, cKHCode = 7, cGYS = 8, cGYSCode = 9,
        cXM = 10, cXMCode = 11, cFX = 12, cJE = 13, cWB = 14, cSL = 15, ColCount = 16
    };

    explicit frmZZDY(SysObject& sys, QWidget* parent = nullptr);
    ~frmZZDY() override;

    QToolBar* Toolbar1 = nullptr;
    QComboBox* cboXH = nullptr;
    QComboBox* cboZY = nullptr;
    QLabel* lblSz = nullptr;
    QLabel* lblSign = nullptr;
    QTableWidget* SuperGrid1 = nullptr;
    print::RTPrn* RTPrn1 = nullptr;
    QMenu* menuPop = nullptr;

    // Set by the head dialog: true when it was left without OK.
    bool CancelExit = false;
    // While set, a higher-grade account is accepted in the account cell and expanded into
    // chosen sub-accounts on leaving the row, and 删行 deletes the current line at once.
    bool gridState = false;

    // The toolbar's command of a key ("Add", "Save", "Print", ...).
    void command(const QString& key);
    // Checks one cell's text (trimmed, may be rewritten with the row's code cells); false
    // after its message.
    bool CheckZdyCell(QString& text, int row, int col);
    // Checks a whole line; false with the column to return to.
    bool ZdyRowCheck(int row, int& col);
    // Commits the cell being edited (its cell check); false when refused.
    bool commitCell();
    // Ends the edit in progress: 1 refused, 2 accepted.
    int finishEdit();
    void LoadTransferLines();
    bool SaveTransfer(bool stepBack = false);
    bool isModified() const { return modified_; }
    // Prints the lines to a PDF file (the print of the toolbar, to a file).
    long printToPdf(const QString& pdf);
    // Runs the formula wizard for a formula cell; the composed formula replaces the cell.
    void browseCell(int row, int col);

    // Cell text ("" for none).
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);

protected:
    void reject() override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void buildGrid();
    void loadList();
    void chooseIndex(int index);
    void onNumberChosen(int index);
    void setBrowseButtons();
    void appendLine(int at, const QString& digest);
    void deleteLines();
    void editHead(bool add);
    void print(int action, const QString& pdf = {});
    bool saveIfChanged(bool stepBack = false);
    void clearUnusedAux(int row, const KmPro& km);
    bool expandAccount(int row);
    QAction* act(const QString& key) const;

    SysObject& sys_;
    ZdyGrid* grid_ = nullptr;
    int shown_ = -1;
    bool modified_ = false;
    bool mute_ = false;
    bool loading_ = false;
    QString stamp_;
    bool closing_ = false;
    std::unique_ptr<print::TableViewGridSource> printGrid_;
    friend class ZdyGrid;
    friend class ZdyDelegate;
};

// The modal window of the custom transfers, for the definition entry.
void openCustomTransferWindow(SysObject& sys, QWidget* owner);

} // namespace gl::transfer
