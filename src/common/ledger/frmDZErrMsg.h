#pragma once
// The check error list "对账错误及调整": the rows of the last ledger check, printed or
// previewed, and the accounts with differences against the lines handed to the adjustment
// of current-account openings.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QPushButton;
class QTableWidget;

namespace gl {
class DbConnection;
class DbError;
class SysObject;
namespace print {
class RTPrn;
class PrintTableData;
}
}

namespace gl::periodend {

// The accounts of the listed rows (check type, code per grid line) that go to adjustment:
// rows of checks against the lines, consecutive repeats once, accepted by accept().
QStringList dzAdjustList(const QList<QPair<QString, QString>>& typeAndCode, const std::function<bool(const QString&)>& accept);
// Whether an account's openings may be adjusted from the list: a last-grade account of
// persons, customers or suppliers that has auxiliary balances.
bool dzCheckKm(DbConnection& c, const QString& code);
// Says a database error as its number and text, without a title.
void showDbError(const DbError& e);

class frmDZErrMsg : public QDialog {
    Q_OBJECT
public:
    explicit frmDZErrMsg(SysObject& sys, QWidget* parent = nullptr);
    ~frmDZErrMsg() override;

    QTableWidget* Grid = nullptr;
    QPushButton* CmdTz = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdExit = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

    void FormatErrGrid();
    // 1 print, 2 preview.
    void PrintErrList(int action);
    // The accounts 调整 would hand over.
    QStringList adjustList() const;

    // The opening-adjustment window of current accounts: shows the accounts, true when an
    // opening was adjusted. Without one 调整 stays disabled.
    using AdjustWindow = std::function<bool(QWidget* owner, const QStringList& codes)>;
    static void setAdjustWindow(AdjustWindow fn);

private:
    void load();
    void adjust();

    SysObject& sys_;
    std::unique_ptr<print::PrintTableData> printGrid_;
};

} // namespace gl::periodend
