#pragma once
// "发生额及余额表打印": the balance table of a month range, an account range and a grade range,
// posted vouchers only, printed or previewed in a page style without opening its window
// (or written to a PDF file). The rows are kept until a condition changes.
#include "books/frame/BookModel.h"
#include "books/frame/BookPrintDialog.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace gl {
class SysObject;
namespace print {
class RTPrn;
}
} // namespace gl

namespace gl::books::balance {

class ZzYePrn : public BookPrintDialog {
    Q_OBJECT
public:
    explicit ZzYePrn(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);

    // action 1 preview, 2 printer, 4 PDF file pdfPath. Returns the print code (0 done, -1
    // nothing printed: refused or no rows).
    long PrintYeTable(int action, const QString& pdfPath = QString());
    // Times the engine ran (the rows are reused while no condition changed).
    int runs() const { return runs_; }

    QComboBox *cboMonthStart, *cboMonthEnd, *cboZyStyle;
    QLineEdit *txtGradeStart, *txtGradeEnd;
    QToolButton *StartUpDownUp, *StartUpDownDown, *EndUpDownUp, *EndUpDownDown;

    // Whether the chosen page style may be printed: the paper kind and, with pre-printed
    // books, a layout of the style (itable_id 10 金额式, 11 外币金额式, 12 数量金额式).
    bool PrintAllowed(int styleIndex) const;

private:
    void changed() { changed_ = true; }
    long printFit(const QVector<int>& shown, int styleIndex, int action, const QString& pdfPath);

    QList<QGroupBox*> frames_;
    QVector<BookRow> rows_;
    BookStop stop_;
    bool changed_ = true;
    int runs_ = 0;
};

} // namespace gl::books::balance
