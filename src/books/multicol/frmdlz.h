#pragma once
// 多栏账: the list of user-defined multi-column ledgers; add, modify, delete, query, and
// print, preview or export the list.
#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QTableWidget;
class QToolBar;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books::multicol {

class frmdlz : public QDialog {
    Q_OBJECT
public:
    explicit frmdlz(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~frmdlz() override;

    // Commands by toolbar key: "Setup", "Print", "Preview", "OutPut", "Add", "Modify",
    // "Delete", "Query", "Help", "Exit".
    void command(const QString& key);
    // Prints the list: 1 print, 2 preview, 3 export, 5 PDF file (pdf).
    long printList(int action, const QString& pdf = {});
    // Rebuilds the list; selects the line of name when given.
    void fillList(const QString& select = {});
    QString currentName() const;

    // Opens the query of a definition (the condition dialog); set by the area.
    static std::function<void(const QString& name, QWidget* list)>& queryHook();
    // Name shown by an open display window, when there is one (a definition being queried
    // cannot be deleted).
    static std::function<QString()>& shownNameHook();

    QTableWidget* msGrid = nullptr;
    QToolBar* Toolbar1 = nullptr;
    print::RTPrn* RTPrn1 = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void addDefinition();
    void modifyDefinition();
    void deleteDefinition();
    void queryDefinition();
    bool resumeListTask();

    std::shared_ptr<SysObject> sys_;
};

} // namespace gl::books::multicol
