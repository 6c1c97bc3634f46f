#pragma once
// The result table of a batch run: a caption, the summary and one grid row per refused voucher.
#include <QDialog>

class QLabel;
class QTableWidget;

namespace gl::pz {

struct BatchResult;

class frmInfor : public QDialog {
    Q_OBJECT
public:
    explicit frmInfor(const BatchResult& r, QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;
};

// Shows the result table of a batch run modally.
void showBatchResult(const BatchResult& r, QWidget* parent);

} // namespace gl::pz
