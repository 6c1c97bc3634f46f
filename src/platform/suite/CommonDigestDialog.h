#pragma once
// Common digests (a short code that stands for a digest text) and common vouchers (voucher
// patterns of GL_bfreq kept under a code): the suite's list window for both. The chosen
// entry goes back through the session's RefParam: Chosen, Result1 = code, Result2 = text.
#include "platform/db/DbConnection.h"
#include "platform/suite/Archive.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTableWidget;

namespace gl {
class LoginObject;
class SysObject;
} // namespace gl

namespace gl::suite {

class ArchiveEditor;

// Layout of the common-digest list (GL_bdigest: cid, ctext).
ArchiveDef commonDigestDef();

// A digest cell's text: a common-digest code typed in the cell becomes its text; any other
// text comes back as it is.
QString DigestByCode(DbConnection& conn, const QString& text);

// Codes of the common vouchers with their description, type and number of lines.
struct CommonVoucher {
    QString code, text, sign;
    int lines = 0;
};
QList<CommonVoucher> commonVouchers(DbConnection& conn);
// Removes every line of a common voucher in one transaction; false when there was none.
bool deleteCommonVoucher(DbConnection& conn, const QString& code);

class CommonDigestDialog : public QDialog {
    Q_OBJECT
public:
    explicit CommonDigestDialog(QWidget* parent = nullptr);
    ~CommonDigestDialog() override;

    QString HelpFile;
    std::shared_ptr<gl::LoginObject> Login;
    gl::SysObject* SysObject = nullptr;
    int Mode = 0; // 0 common digests, -1 common vouchers

    // Builds the list for Mode and shows it modally. RefParam.Chosen is cleared first.
    void Show();
    // Show without the modal loop (clears RefParam.Chosen, builds the list once).
    bool prepare();

    // Common digests: the archive editor with its own add, change and delete.
    ArchiveEditor* editor() const { return editor_; }
    // Common vouchers: the codes and the lines of the selected one.
    QTableWidget* grdList = nullptr;
    QTableWidget* grdLines = nullptr;
    QPushButton* cmdSelect = nullptr; // 选择
    QPushButton* cmdDelete = nullptr; // 删除 (common vouchers)
    QPushButton* cmdExit = nullptr;   // 退出

    // Picks the selected entry (what 选择 does); false when nothing is selected.
    bool pickCurrent();
    void RequeryVouchers();

private:
    void buildDigests();
    void buildVouchers();
    void showLines();
    void deleteVoucher();
    QString currentVoucherCode() const;

    DbConnectionPtr conn_;
    ArchiveEditor* editor_ = nullptr;
    bool built_ = false;
};

} // namespace gl::suite
