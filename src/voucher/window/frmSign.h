#pragma once
// The pick list of the voucher window: voucher types (kind 1) or settlement methods (kind 2).
#include <QDialog>
#include <QStringList>

class QListWidget;

namespace gl::pz {

// Rows of the list: "code  name" (settlement methods that keep bills end in " Y").
// Voucher types are those the operator may write, without the group company's own types
// in group-finance mode.
QStringList signListItems(int kind);
// The code of an item: its text up to the first double blank, or the whole text.
QString signListCode(const QString& item);

class frmSign : public QDialog {
    Q_OBJECT
public:
    explicit frmSign(int kind, QWidget* parent = nullptr);
    QListWidget* List1 = nullptr;
    bool cancelled() const { return gbDlgCancel; }
    QString chosen() const { return gvPeriod; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void choose();
    bool gbDlgCancel = true;
    QString gvPeriod;
};

// Shows the pick list modally; false when it was closed without a choice.
bool pickSign(int kind, QWidget* parent, QString& code);

} // namespace gl::pz
