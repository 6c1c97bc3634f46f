#pragma once
// 期间损益结转设置: every last-grade account of the profit-and-loss classes with the profit
// account its closing balance is carried into, and the voucher type of the transfer.
#include <QDialog>
#include <QString>
#include <memory>

#include "TransferDefs.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
class TableViewGridSource;
} // namespace print
} // namespace gl

namespace gl::transfer {

class frmSYJZdy : public QDialog {
    Q_OBJECT
public:
    explicit frmSYJZdy(SysObject& sys, QWidget* parent = nullptr);
    ~frmSYJZdy() override;

    QComboBox* cboPZLB = nullptr;
    QLabel* label4 = nullptr;
    QLineEdit* txtLrKm = nullptr;
    QPushButton* cmdKM = nullptr;
    QTableWidget* SuperGrid1 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

    // Examines the profit-account box as leaving it does; false when it was refused.
    bool checkProfitBox();
    // Checks and stores a typed profit account of a line; false when it was refused.
    bool commitLine(int row, const QString& text);
    // Checks every line and saves; true when the definition was stored.
    bool save();
    // The check of the lines before saving or printing.
    bool checkLines();
    // Prints (3), previews (2) or writes pdf (5).
    long print(int action, const QString& pdf = {});

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void load();
    void fillProfit(int row, const QString& code);
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    void browse();

    SysObject& sys_;
    QString loadedProfit_, examined_;
    ProfitLossDef loaded_;
    bool filling_ = false;
    std::unique_ptr<print::TableViewGridSource> printGrid_;
};

void openProfitLossWindow(SysObject& sys, QWidget* owner);

} // namespace gl::transfer
