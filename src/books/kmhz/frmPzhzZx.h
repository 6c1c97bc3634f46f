#pragma once
// The account summary by auxiliary items ("科目汇总表(专项明细)"): the summary row of one
// account, then one row per combination of its auxiliary keys met in the month's lines.
#include "books/frame/BookWindow.h"
#include "books/kmhz/PzhzEngine.h"

namespace gl::books::kmhz {

// The summary row the breakdown starts from.
struct PzhzAuxHead {
    QString code, name, title, month;
    Money md, mc, md_f, mc_f;
    double nd_s = 0, nc_s = 0;
};

// Rows of the breakdown: the account row, then the groups (13 columns, 0-4 empty).
QVector<BookRow> PzhzAuxGridRows(const PzhzAuxHead& h, const QVector<PzhzAuxRow>& rows, int qtyDecimals);
BookLayout pzhzAuxLayout();

class frmPzhzZx : public BookWindow {
    Q_OBJECT
public:
    frmPzhzZx(std::shared_ptr<SysObject> sys, const PzhzCond& q, const PzhzAuxHead& head, QWidget* parent = nullptr);

protected:
    void onPageShown() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    PzhzAuxHead head_;
};

} // namespace gl::books::kmhz
