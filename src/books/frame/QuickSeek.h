#pragma once
// Jumping to a row of a book grid: frmQuickSeekRow finds the row whose key column holds a
// chosen account, department, project or project category.
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace gl {
class SysObject;
namespace print {
class PrintGridSource;
}
} // namespace gl

namespace gl::books {

class BookGrid;

// First row (from 0) whose cell in column col equals code, skipping hidden rows; -1 when
// none or the code is empty.
int SeekRow(const print::PrintGridSource& grid, int col, const QString& code);

class frmQuickSeekRow : public QDialog {
    Q_OBJECT
public:
    void done(int r) override;
    // kind: 1 account, 2 department, 3 project, 4 project category.
    frmQuickSeekRow(SysObject& sys, QWidget* parent = nullptr);
    QWidget* SetForm = nullptr;
    BookGrid* Kvgrd = nullptr;                 // the grid searched
    int iType = 1;
    int iLine = 0;
    QString XmClassID;
    // Kinds 3 and 4: the code of the typed project or category and its name, where the caller
    // reads the class's archive itself (unset: the session's project tables).
    std::function<QString(const QString& text, QString& name)> ResolveItemText;
    void prepare();                            // captions by kind; call before exec()
    QString code() const { return code_; }

    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton *Command1, *Command2, *Command3;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void resolve();
    void lookup();
    void find();
    SysObject& sys_;
    QString code_;
};

} // namespace gl::books
