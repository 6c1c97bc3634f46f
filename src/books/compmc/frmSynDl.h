#pragma once
// "综合多栏账": the list of comprehensive multi-column definitions, where the user adds,
// changes and deletes them, prints the list and opens the query of one. While a query window
// is open the list is hidden; it shows again when the last one closes.
#include <QDialog>
#include <memory>

class QTableWidget;
class QToolBar;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books::compmc {

class frmSynDl : public QDialog {
    Q_OBJECT
public:
    explicit frmSynDl(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~frmSynDl() override;

    // Fills the list; the row of name (or the first) becomes current.
    void refresh(const QString& name = QString());
    QString currentName() const;
    // Runs the command of a toolbar key ("Setup", "Print", "Preview", "OutPut", "Add",
    // "Modify", "Delete", "Query", "Help", "Exit").
    void dispatch(const QString& key);
    // Print (1), preview (2), output (3) of the list; the print control's code.
    long PrintSynDlList(int mode);
    // Deletes the current definition after asking; true when it was deleted.
    bool DeleteSynDef();

    QTableWidget* msGrid = nullptr;
    print::RTPrn* RTPrn1 = nullptr;
    // Set by the program's close-all (re-login, exit): the list closes even while a query
    // window is open, instead of hiding behind it.
    bool closeForGood = false;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // The user's close (close box, Esc, 退出) only hides the list while a query window is open.
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void editDefinition(bool add);
    void query();

    std::shared_ptr<SysObject> sys_;
    QToolBar* toolbar_ = nullptr;
};

// The open list window, if any.
frmSynDl* openSynList();
// The menu entry 综合多栏账: the list window (opened, or shown again).
void ShowSynDlList();

} // namespace gl::books::compmc
