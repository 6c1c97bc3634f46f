#pragma once
// The comprehensive multi-column ledger window "综合多栏账查询": one definition computed over
// the months of its query on the book frame. Commands: print set-up, print, preview (wide
// ledgers go to pages across), output, query (F3), drill to the voucher (Enter, double
// click), help, exit. The first screen shows while the rest of the lines are read; 停止
// stops the reading and keeps what is shown.
#include "books/compmc/SynDef.h"
#include "books/compmc/SynEngine.h"
#include "books/frame/BookWindow.h"

#include <QPointer>

class QLabel;

namespace gl::books::compmc {

class frmSynCond;

// The ledger as the frame reads it: one page holding every row of the query.
class SynSource : public BookSource {
public:
    explicit SynSource(std::shared_ptr<SysObject> sys) : sys_(std::move(sys)) {}
    BookLayout layout(PageStyle style) const override { return layout_; }
    QVector<BookPageRef> pages() override;
    BookPage page(const BookPageRef& ref, PageStyle style, BookStop& stop) override;

    // Lays the definition out for the query.
    void setQuery(const SynDef& def, const SynCond& cond);
    const SynDef& def() const { return def_; }
    const SynCond& cond() const { return cond_; }
    QMap<QString, QString> head;      // print head of the page
    int firstBatch = 200;
    std::function<void(const QVector<BookRow>& rowsSoFar)> onBatch;
    // Progress of a fill ("" when it ends).
    std::function<void(const QString&)> onInfo;
    // Failure of the last fill ("" when none).
    QString error;

private:
    std::shared_ptr<SysObject> sys_;
    SynDef def_;
    SynCond cond_;
    BookLayout layout_;
};

class frmSynDis : public BookWindow {
    Q_OBJECT
public:
    explicit frmSynDis(std::shared_ptr<SysObject> sys, QWidget* parent = nullptr);
    ~frmSynDis() override;

    // Conditions as the condition dialog writes them.
    int startMon = 1, EndMon = 1;
    bool isVouch = false;
    QString cAssType, cItemClass, cItemName, cAssCode;
    bool bAssType = false;
    bool bRigest = false;

    // Runs the query of the definition; captions of the header.
    void runQuery(const SynDef& def, const QString& monthText, const QString& assInfo, const QString& ass1);
    SynSource* synSource() const { return src_.get(); }
    QString definitionName() const { return src_->def().name; }
    QLabel* lblMonth() const { return lblMonth_; }
    QLabel* lblAssInfo() const { return lblAssInfo_; }
    QLabel* lblAss1() const { return lblAss1_; }

    void rSearch();
    void rDrillPZ();
    // The output names each column of a group by the group: "资金借方合计", "资金差旅数量",
    // "资金余额金额"; the month and day columns by the year ("2026年 月").
    QStringList exportCaptions() const override;

protected:
    void onPageShown() override;
    void keyPressEvent(QKeyEvent* e) override;
    BookPrintJob pageJob() const override;

private:
    std::shared_ptr<SysObject> sys_;
    std::shared_ptr<SynSource> src_;
    QLabel* lblAssInfo_ = nullptr;
    QLabel* lblAss1_ = nullptr;
    QLabel* lblMonth_ = nullptr;
};

// Open display windows (the list window refuses to delete a definition one of them shows).
QList<frmSynDis*> openSynWindows();

} // namespace gl::books::compmc
