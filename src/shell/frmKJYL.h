#pragma once
// The accounting calendar: the twelve periods of the login year with their dates.
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace gl {

class SysObject;

class frmKJYL : public QDialog {
    Q_OBJECT
public:
    explicit frmKJYL(const SysObject* sys, QWidget* parent = nullptr);
    QTableWidget* MsGrid1 = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    void done(int r) override;
};

void ShowAccCalendar(QWidget* owner);

} // namespace gl
