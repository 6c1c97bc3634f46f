#pragma once
// The trial-balance window: the class balances of both sides, their totals and the result.
#include "common/ledger/TrialBalance.h"

#include <QDialog>
#include <QList>

class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;

namespace gl {
class SysObject;
struct KmClassItem;
}

namespace gl::opening {

class frmSSPHb : public QDialog {
    Q_OBJECT
public:
    frmSSPHb(int period, QWidget* parent = nullptr);
    // Fills the labels and the print grid from a computed result.
    void fill(const TrialBalanceResult& r);
    bool balanced() const { return balanced_; }

    int iPeriod = 0;
    QList<QLabel*> lblKMLX;   // class captions
    QList<QLabel*> lblye;     // class balances
    QLabel* lblHJ1 = nullptr;
    QLabel* lblHJ2 = nullptr;
    QLabel* lblResult = nullptr;
    QTableWidget* Grid = nullptr; // hidden copy for printing
    QPushButton* cmdPrint = nullptr;
    QPushButton* Command1 = nullptr;

private:
    void print();
    QLabel* classLabel(QList<QLabel*>& list, const QString& base, int i);
    bool balanced_ = false;
    QGridLayout* body_ = nullptr;
};

// Computes the trial balance of the period and shows it modally; true when balanced.
// Posting calls it with period 0 before the first posting of a year.
bool QcBalance(SysObject& sys, int period, QWidget* parent = nullptr);

} // namespace gl::opening
