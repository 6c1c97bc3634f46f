#pragma once
// Detail rights "明细权限设置": accounts whose detail ledgers an operator may query, makers
// whose vouchers an auditor may audit, accounts on which an operator may make vouchers. Every
// move or tick is written at once.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace gl::settings {

class frmKmQX : public QDialog {
    Q_OBJECT
public:
    explicit frmKmQX(QWidget* parent = nullptr);
    ~frmKmQX() override;

    QTabWidget* SSTab1;
    QLabel* Label5;
    QComboBox *Combo1, *Combo2, *Cbo3;
    QListWidget *List11, *List12, *List31, *List32;
    QPushButton *cmdChs, *cmdChsAll, *cmdDelAll, *cmdDel, *cmdChs3, *cmdChsAll3, *cmdDelAll3, *cmdDel3;
    QTableWidget* Grid2;
    QPushButton *cmdChsAll2, *cmdDelAll2, *cmdCommit;

    // Grants (revokes) the account item of the page's candidate (granted) list at row.
    bool grantAt(int page, int row);
    void revokeAt(int page, int row);
    // Toggles the audit right over the maker of Grid2's row.
    void toggleAudit(int row);

private:
    void load();
    void loadAccounts(int page);
    void loadAudit();
    void choose(int page, bool withSubs);
    void chooseAll(int page);
    void removeSel(int page);
    void removeAll(int page);
    // Runs a write; a database error is shown and the page reloaded from the table.
    template <class F> void guarded(int page, F f);

    QStringList accounts0_, accounts2_, makers_;
};

// "明细权限": the task GL0107 and the window (which ends the task when it closes).
void OpenDetailRights();

} // namespace gl::settings
