/*
 * Gathers the helpers that book windows call around their grids: judging typed characters, reading
 * dates and amounts out of text, looking up accounts, opening the voucher or ledger behind a row,
 * and setting up the page. Lookups and drills take their session from bookSession(), so they
 * follow the window whose command is running. Text routines answer malformed input with an empty
 * text or a zero instead of throwing. Page set-up has two paths, one by format key and one by a
 * stored layout whose margins are written back after the dialog.
 */
#include "books/frame/BookUtil.h"
#include "platform/db/NumText.h"

#include "books/frame/BookGrid.h"
#include "books/frame/BookServices.h"
#include "common/Refer.h"
#include "glshared/BookPrint.h"
#include "glshared/PrintLocalDb.h"
#include "platform/db/DbConnection.h"
#include "platform/print/RTPrn.h"
#include "platform/session/SysObject.h"
#include "platform/ui/MsgBox.h"
#include "voucher/include/Peltra.h"

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace gl::books {

void RunShowingError(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        // fn may have thrown with its wait cursor still set; without this the message box would
        // show under it. With no override cursor set the call does nothing.
        QApplication::restoreOverrideCursor();
        ui::MsgBox(QStringLiteral("出错:") + QString::fromUtf8(e.what()), ui::vbCritical, QStringLiteral("提示信息"));
    }
}

// ---- key filters ----

int BlockQuoteKey(int key) { return key == 39 || key == 124 ? 0 : key; }

int BlockAccountKey(int key) { return key == 34 ? 0 : BlockQuoteKey(key); }

int GradeKeyPress(int key) { return key == 8 || (key >= '1' && key <= '6') ? key : 0; }

int NumKeyPress(int key, const QString& text, int caretPos)
{
    if (key == 8 || (key >= '0' && key <= '9')) return key;
    // A sign needs the caret at the very front, so "-" typed at position 3 of "125" is refused, as
    // is a second sign at the front of "-125".
    if (key == '+' || key == '-')
        return caretPos == 0 && !text.contains(QLatin1Char('+')) && !text.contains(QLatin1Char('-')) ? key : 0;
    if (key == '.') return text.contains(QLatin1Char('.')) ? 0 : key;
    return 0;
}

namespace {
// Judges one typed character at a time before the edit box sees it. Returning true swallows the
// key, false lets the box handle it. The filter is a child of its box and is deleted with it, so
// box_ stays valid for the filter's life.
class KeyFilter : public QObject {
public:
    KeyFilter(QLineEdit* box, int kind) : QObject(box), box_(box), kind_(kind) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const QString t = static_cast<QKeyEvent*>(e)->text();
        if (t.size() != 1 || t[0].unicode() < 32) return false; // editing and control keys pass
        // Grade and number boxes read what an input method types in full-width mode as its
        // plain form and hold the plain character.
        const bool numeric = kind_ == 1 || kind_ == 2;
        // A full-width "５" in a grade or number box becomes "5" here and is judged as that. The
        // quote and account kinds judge the character as typed.
        const QString plain = numeric ? foldWidth(t) : t;
        const int k = plain[0].unicode();
        int r = k;
        if (kind_ == 0) r = BlockQuoteKey(k);
        else if (kind_ == 3) r = BlockAccountKey(k);
        else if (kind_ == 1) r = GradeKeyPress(k);
        else r = NumKeyPress(k, box_->text(), box_->cursorPosition());
        if (r == 0) return true;
        if (plain == t) return false;
        // The key event still carries the full-width character, so the plain one is inserted by
        // hand and the event is swallowed; passing it on would enter the character twice. insert()
        // sends no key press, so the filter is not entered again.
        box_->insert(plain);
        return true;
    }

private:
    QLineEdit* box_;
    int kind_;
};
} // namespace

void installKeyFilter(QLineEdit* box, int filter)
{
    if (box) box->installEventFilter(new KeyFilter(box, filter));
}

// ---- texts ----

QString LeftOfChar(const QString& text, QChar sep)
{
    // With a space as separator, "1001 库存现金" gives "1001"; a text without the separator comes back
    // whole.
    const qsizetype i = text.indexOf(sep);
    return i < 0 ? text : text.left(i);
}

QVector<long> SplitToLongArray(int count, const QString& list) { return SplitNumberList(count, list); }

// Splits on one kind of separator, the first found in the order "-", ".", "/". A mixed text such
// as "2024-1.5" therefore yields two parts and is refused. The caller's text is also folded to
// half width, even when the result is empty.
QString FormatDateYMD(QString& text)
{
    text = gl::foldWidth(text).trimmed();
    QChar sep;
    if (text.contains(QLatin1Char('-'))) sep = QLatin1Char('-');
    else if (text.contains(QLatin1Char('.'))) sep = QLatin1Char('.');
    else if (text.contains(QLatin1Char('/'))) sep = QLatin1Char('/');
    else return QString();
    const QStringList parts = text.split(sep);
    if (parts.size() != 3) return QString();
    bool oy = false, om = false, od = false;
    int y = gl::toInt(parts[0], &oy);
    const int m = gl::toInt(parts[1], &om);
    const int d = gl::toInt(parts[2], &od);
    if (!oy || !om || !od) return QString();
    // Counts the typed characters, not the value: "49" becomes 2049 and "50" becomes 1950, while a
    // year of three or more characters is taken as written. "24/3/5" ends as "2024.03.05".
    if (parts[0].trimmed().size() <= 2) y += y < 50 ? 2000 : 1900; // short years
    if (!QDate(y, m, d).isValid()) return QString();
    return QStringLiteral("%1.%2.%3").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

// Checks the text from its right end, where each position allows one kind of character. In
// "1,234.50" position 3 is the point and position 7 the comma. "1234.50" has "1" at position 7 and
// is refused.
QString CheckMoneyText(const QString& text)
{
    if (text.isEmpty()) return QString();
    auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const int len = int(text.size());
    // One or two characters cannot hold a point and two decimals, so they pass as a whole number
    // when all are digits: "12" stays "12".
    if (len <= 2) {
        for (QChar c : text)
            if (!digit(c)) return QString();
        return text;
    }
    QString kept;
    for (int pos = 1; pos <= std::min(len, 20); ++pos) {
        const QChar c = text[len - pos];
        bool ok;
        if (pos == 3) ok = c == QLatin1Char('.');
        else if (pos >= 5 && pos == len && (c == QLatin1Char('+') || c == QLatin1Char('-'))) ok = true;
        else if (pos == 7 || pos == 11 || pos == 15 || pos == 19) ok = c == QLatin1Char(',');
        else ok = digit(c);
        if (!ok) return QString();
        if (c != QLatin1Char(',')) kept.prepend(c);
    }
    return kept;
}

Money CellMoney(const QString& text)
{
    Money m;
    // Empty text is settled before parsing, and a failed parse returns a fresh zero, so nothing of
    // a partly read value reaches the caller.
    if (text.trimmed().isEmpty() || !Money::tryParse(text, m)) return Money();
    return m;
}

double CellNumber(const QString& text) { return text.trimmed().isEmpty() ? 0 : gl::toNumber(text); }

Money TypedAmount(const QString& text)
{
    Money m;
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (!Money::tryParse(t, m)) return Money();
    return m;
}

// A set started in period 5 offers months from 5 in its starting year and from 1 in every other
// year.
int GetBeginMonth(const SysObject& sys)
{
    const int sy = sys.StartInfo().Year, sp = sys.StartInfo().Period;
    return sy == sys.LoginInfo().Year && sp > 1 ? sp : 1;
}

void RefKm(QLineEdit* box)
{
    if (auto sys = bookSession()) RefKm(*sys, box);
}

void RefKm(SysObject& sys, QLineEdit* box)
{
    if (!box) return;
    sys.RefParam().Para1 = box->text().trimmed();
    // RefParam belongs to the session and is shared by its lookups. A Chosen left true by an
    // earlier one would make a cancelled dialog overwrite the box with an old result.
    sys.RefParam().Chosen = false;
    common::ShowAccountRefShared(sys);
    if (sys.RefParam().Chosen) box->setText(sys.RefParam().Result1.toString());
}

void RefKmReadable(QLineEdit* box)
{
    std::shared_ptr<SysObject> sys = bookSession();
    if (!box || !sys) return;
    sys->RefParam().Para1 = box->text().trimmed();
    sys->RefParam().Chosen = false;
    // Differs from RefKm in the listing it opens, which is told whether the operator is the
    // supervisor. The box changes only after a choice.
    common::ShowAccountRefReadable(*sys, bookAdminLogin(sys.get()));
    if (sys->RefParam().Chosen) box->setText(sys->RefParam().Result1.toString());
}

// ---- drills ----

bool VoucherKeyOfRow(const QStringList& cells, const QString& bookName, VoucherKey& out)
{
    if (cells.isEmpty() || cells.value(0).trimmed().isEmpty()) return false;
    int noCol, markCol;
    // The number and the posting mark sit in different columns from book to book, so a change to a
    // book's column order has to be followed here.
    if (bookName == QStringLiteral("明细账")) {
        noCol = 3;
        markCol = 6;
    } else if (bookName == QStringLiteral("日记账") || bookName == QStringLiteral("现金日记账")
               || bookName == QStringLiteral("银行日记账")) {
        noCol = 3;
        markCol = 4;
    } else if (bookName == QStringLiteral("序时账")) {
        noCol = 2;
        markCol = 7;
    } else {
        return false;
    }
    const QString no = cells.value(noCol).trimmed();
    const qsizetype dash = no.indexOf(QLatin1Char('-'));
    // A number without a dash, or with nothing before it, names no voucher type; rows with an
    // empty number cell end here too.
    if (dash <= 0) return false;
    out.posted = !cells.value(markCol).startsWith(QLatin1Char('*'));
    out.month = cells.value(0).left(2).trimmed().toInt();
    out.type = no.left(dash);
    // Four or five digits may follow the dash. "记-0012" has its dash fifth from the end and gives
    // 12; "记-00123" takes five characters and gives 123. A shorter number takes the dash or type
    // along, and the conversion fails or gives no voucher type's digits alone.
    const QString tail = no.size() >= 5 && no[no.size() - 5] == QLatin1Char('-') ? no.right(4) : no.right(5);
    bool ok = false;
    out.number = tail.toInt(&ok);
    return ok && out.month > 0;
}

bool DrillToPz(const QStringList& cells, const QString& bookName, QWidget* from)
{
    VoucherKey k;
    if (!VoucherKeyOfRow(cells, bookName, k)) return false;
    DrillRequest r;
    r.from = from;
    r.voucher = k;
    return drillTo(drillVoucher(), r);
}

void OpenVoucherOfRow(const DrillRequest& request)
{
    auto sys = bookSession();
    auto login = bookServices().login ? bookServices().login() : nullptr;
    if (!sys || !login) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Puts the cursor back on every way out, also when the voucher window throws.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // pz is handed raw pointers. sys and login are declared before it and so are released after
    // it, which keeps both objects alive until the voucher window is done.
    clsPZ pz;
    pz.zzSys(sys.get());
    pz.zzLogin(login.get());
    QString sysName = QStringLiteral("GL");
    const QString sid = bookServices().systemId ? bookServices().systemId() : QStringLiteral("GL");
    QString authId = sid == QLatin1String("GF") ? QStringLiteral("GF0205") : QStringLiteral("GL0205");
    const VoucherKey& k = request.voucher;
    pz.StartUpPz(sysName, authId, Pz_LC, QStringLiteral("CN"), k.posted ? 1 : 0, QString::number(k.month), k.type, k.number);
}

bool DrillToMxz(const DrillRequest& request)
{
    // Comes first because the account test below reads bookSession(), which has to be the session
    // the request came from.
    if (!drillFromCurrentSession(request)) return false;
    auto sys = bookSession();
    // A request without an account skips this test and goes on to the ledger.
    if (sys && !request.account.isEmpty() && sys->KmField(request.account, 32).toBool()) {
        ui::MsgBox(QStringLiteral("现金银行科目请到(银行现金)中查询！"), ui::vbInformation, QStringLiteral("提示信息"));
        return false;
    }
    return drillTo(drillDetailLedger(), request);
}

bool DrillToZz(const DrillRequest& request) { return drillTo(drillGeneralLedger(), request); }

// ---- print set-up ----

QString PrnSetupKey(const QString& bookKey, const QString& pageStyle)
{
    if (bookKey == QLatin1String("GLXs") || bookKey == QLatin1String("GLRbb") || bookKey == QLatin1String("GLRbd")) return bookKey;
    if (bookKey == QLatin1String("GLDLZ") || bookKey == QLatin1String("GLDLF") || bookKey == QLatin1String("GLDLQ"))
        return QStringLiteral("GLDL");
    return bookKey + pageStyleSuffix(pageStyle);
}

int BookTypeLayout(const QString& bookKey, const QString& pageStyle)
{
    if (bookKey == QLatin1String("GLDlZ")) return 18;
    if (bookKey == QLatin1String("GLDlF")) return 19;
    if (bookKey == QLatin1String("GLDlQ")) return 20;
    static const QStringList keys{QStringLiteral("GLMxz"),   QStringLiteral("GLRjz"),   QStringLiteral("GLSl"),
                                  QStringLiteral("GLYeb"),   QStringLiteral("GLBmMxz"), QStringLiteral("GLXmMxz"),
                                  QStringLiteral("GLGrMxz"), QStringLiteral("GLCuMxz"), QStringLiteral("GLVeMxz")};
    // Runs parallel to keys: the entry at the same position is the number of the book's 金额式
    // layout. A book added to one list has to be added to the other.
    static const int base[] = {1, 4, 7, 10, 21, 24, 27, 30, 33};
    const qsizetype i = keys.indexOf(bookKey);
    if (i < 0) return 0;
    const QString s = pageStyle.trimmed();
    // The offsets differ from the PageStyle numbers: foreign currency is +1 and quantity +2. GLMxz
    // in 数量金额式 gives 1 + 2 = 3, GLRjz in 外币金额式 gives 4 + 1 = 5. 数量外币式 has no layout and gives 0.
    if (s == QStringLiteral("金额式")) return base[i];
    if (s == QStringLiteral("外币金额式")) return base[i] + 1;
    if (s == QStringLiteral("数量金额式")) return base[i] + 2;
    return 0;
}

// The layout path loads the stored margins, paper and line count into the control, runs the
// dialog, then stores the left and top margins again.
void PrnSetup(print::RTPrn& ctl, const QString& bookKey, const QString& pageStyle, bool layout)
{
    if (!layout) {
        BookPageSetup(PrnSetupKey(bookKey, pageStyle), ctl);
        return;
    }
    BookPrintEnv& env = bookPrintEnv();
    const int id = BookTypeLayout(bookKey, pageStyle);
    static const QList<int> amountLayouts{1, 4, 7, 10, 21, 24, 27, 30, 33};
    const bool amount = amountLayouts.contains(id);
    // The chosen paper size goes into the shared print environment, and stays there even when the
    // layout has no header row and the function returns below.
    env.glTdPaperWidth = amount ? env.tdWidth1 : env.tdWidth2;
    env.glTdPaperHeight = amount ? env.tdHeight1 : env.tdHeight2;
    const std::optional<BookTypeHeader> h = id > 0 ? ReadBookTypeHeader(env, id) : std::nullopt;
    if (!h) return;
    long m1, m2, m3, m4;
    ctl.rtpGetMargin(m1, m2, m3, m4);
    m1 = h->left;
    m2 = h->top;
    // The header row's field name holds two numbers, paper size and orientation. Asking for two
    // means both entries exist, with 0 for a missing one.
    const QVector<long> nums = SplitNumberList(2, h->fieldName);
    ctl.rtpSetMargin(m1, m2, m3, m4);
    ctl.lngrtpPaperSize = nums[0];
    ctl.lngrtpPaperOrient = nums[1] == 1 ? 1 : 0;
    ctl.lngrtpFitRows = h->lines;
    if (nums[0] == 256) {
        if (env.tdPaperKind == 5) ctl.rtpSetSelfDefPaper2(env.glTdPaperHeight, env.glTdPaperWidth);
        else ctl.rtpSetSelfDefPaper2(3830, 2930);
    }
    long w = 0, ht = 0;
    QString text;
    // -1 ends the set-up before anything is stored.
    if (ctl.rtpPageSetup(w, ht, text) == -1) return;
    // Read again because the dialog may have changed them; m1 and m2 go into the layout's header
    // row, the one with ifield_id 0.
    ctl.rtpGetMargin(m1, m2, m3, m4);
    auto update = [&] {
        if (env.prnOnClient) {
            PrintLocalDb db(env.clientPrintDb);
            db.exec(QStringLiteral("UPDATE %1 SET itable_left = ?, itable_top = ? WHERE itable_id = ? AND ifield_id = 0")
                        .arg(DbConnection::checkedIdentifier(env.bookTypeTable)),
                    {qlonglong(m1), qlonglong(m2), id});
        } else if (env.accConn) {
            env.accConn->Execute(
                QStringLiteral("UPDATE GL_mybooktype SET itable_left = ?, itable_top = ? WHERE itable_id = ? AND ifield_id = 0"),
                {qlonglong(m1), qlonglong(m2), id});
        }
    };
    // The update writes fixed values, so running it twice leaves the same row as running it once.
    try {
        update();
    } catch (const std::exception&) {
        update(); // once more; a second failure goes to the caller
    }
}

} // namespace gl::books
