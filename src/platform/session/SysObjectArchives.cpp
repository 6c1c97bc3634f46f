// Accounts, archives, texts and dates of the session object.
#include "SysObject.h"

#include "platform/db/DataNames.h"
#include "platform/db/DbConnection.h"
#include "platform/db/TextBytes.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/NumText.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSettings>

namespace gl {

namespace {
// The text becomes a LIKE pattern that matches it literally at the start of a value: "10_1" gives
// "10\_1%". Queries that use it need ESCAPE '\', as resolveKmText has.
QString likePrefixSysObjectArchives(const QString& s)
{
    QString e = s;
    // The backslash has to be doubled first. Done after the others, it would also double the
    // backslashes just put before % and _, and those would turn back into wildcards.
    e.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return e + QLatin1Char('%');
}

// Code of a unique archive row matched by code, then name, then short name; "" otherwise.
QString resolveIn(DbConnection& c, const QString& table, const QString& codeCol, const QString& nameCol,
                  const QString& abbCol, const QString& text, const QString& extraWhere = {}, const QVariantList& extra = {})
{
    // Table and column names are spliced into the SQL, so callers pass fixed names or ones that
    // were checked first. The typed text and the values of extraWhere are bound.
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // The order of the columns is the order of precedence: a text that is one row's code and
    // another row's name gives the row with that code.
    QStringList cols{codeCol, nameCol};
    if (!abbCol.isEmpty()) cols << abbCol;
    for (const QString& col : cols) {
        // Parameters bind by position: the typed text fills the ? of the column test, and extra
        // follows for the placeholders in extraWhere.
        QVariantList p{t};
        p << extra;
        DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                                             .arg(codeCol, table, col, extraWhere), p);
        // A name shared by two rows is not an answer, and the loop goes on to the short name. If
        // no column settles it the result is "", the same as for an unknown text.
        if (rs.RecordCount() == 1) return rs.str(codeCol);
        // Several rows with the same code still name one code, so the first row will do.
        if (rs.RecordCount() > 1 && col == codeCol) return rs.str(codeCol);
    }
    return {};
}
} // namespace

// Every field is filled from one row of code. k is reset first, so after a false return it holds
// defaults with Found false and nothing of an account read earlier into the same object.
bool SysObject::GetKmPro(const QString& code, KmPro& k)
{
    k = KmPro();
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT * FROM code WHERE ccode = ?"), {code.trimmed()});
    if (rs.Eof()) return false;
    // With SELECT * the set of columns is the table's own. The helpers f and s read a column the
    // table lacks as false or "", so such a table still yields an account.
    auto f = [&](const char* n) { return rs.hasColumn(QString::fromLatin1(n)) && rs.integer(QString::fromLatin1(n)) != 0; };
    auto s = [&](const char* n) { return rs.hasColumn(QString::fromLatin1(n)) ? rs.str(QString::fromLatin1(n)).trimmed() : QString(); };
    k.Found = true;
    k.Code = s("ccode");
    k.Name = s("ccode_name");
    k.ClassName = s("cclass");
    k.Grade = rs.integer(QStringLiteral("igrade"));
    k.CurName = s("cexch_name");
    k.Unit = s("cmeasure");
    k.PageStyle = s("cbook_type");
    k.IsEnd = f("bend");
    k.IsClosed = f("bclose");
    k.IsDept = f("bdept");
    k.IsPerson = f("bperson");
    k.IsCus = f("bcus");
    k.IsVen = f("bsup");
    const bool item = f("bitem");
    const QString cls = s("cass_item");
    // ItemClass2 holds the project class whatever else the account keeps, while just one of the
    // combination fields below gets it. Code that only asks which projects apply can use
    // ItemClass2.
    k.ItemClass2 = item ? cls : QString();
    // Project class by the combination of auxiliary keys the account keeps.
    if (item) {
        // The first match wins, so the pairs with a department come before the single keys.
        // Department + customer + project fills DeptCusItemClass and leaves CusItemClass empty;
        // department + project alone, or person + project without a department, ends in ItemClass.
        if (k.IsDept && k.IsPerson) k.DeptPersonItemClass = cls;
        else if (k.IsDept && k.IsCus) k.DeptCusItemClass = cls;
        else if (k.IsDept && k.IsVen) k.DeptVenItemClass = cls;
        else if (k.IsCus) k.CusItemClass = cls;
        else if (k.IsVen) k.VenItemClass = cls;
        else k.ItemClass = cls;
    }
    // These four flags describe accounts without projects. Customer + department + project sets
    // none of them and is recognised by DeptCusItemClass instead.
    k.IsCusDept = k.IsCus && k.IsDept && !item;
    k.IsVenDept = k.IsVen && k.IsDept && !item;
    k.IsCusOnly = k.IsCus && !k.IsDept && !item;
    k.IsVenOnly = k.IsVen && !k.IsDept && !item;
    k.IsAss = k.IsDept || k.IsPerson || k.IsCus || k.IsVen || item;
    k.OtherSys = s("cother");
    k.IsCash = f("bcash");
    k.IsBank = f("bbank");
    k.IsCashOrBank = k.IsCash || k.IsBank;
    k.IsBankRec = f("be");
    k.IsCashItem = f("bcashitem");
    // f() would read a missing column as false, that is as a credit account, so the column is
    // tested here and its absence means debit, the default of KmPro.
    k.DebitSide = rs.hasColumn(QStringLiteral("bproperty")) ? f("bproperty") : true;
    // Either sign is enough: the flag column, or a currency name on the account even when the flag
    // is clear.
    k.Flag135 = f("bexchange") || !k.CurName.isEmpty();
    // Pointers to the sixteen members let the loop pair column bcdefine1 with Define1 and so on.
    // The list must stay in number order, or flags land on the wrong user item.
    bool* d[] = {&k.Define1, &k.Define2, &k.Define3, &k.Define4, &k.Define5, &k.Define6, &k.Define7, &k.Define8,
                 &k.Define9, &k.Define10, &k.Define11, &k.Define12, &k.Define13, &k.Define14, &k.Define15, &k.Define16};
    for (int i = 0; i < 16; ++i) {
        const QString col = QStringLiteral("bcdefine%1").arg(i + 1);
        *d[i] = rs.hasColumn(col) && rs.integer(col) != 0;
    }
    k.RecBegin = rs.hasColumn(QStringLiteral("dbegin")) ? rs.date(QStringLiteral("dbegin")) : QDate();
    k.RecEnd = rs.hasColumn(QStringLiteral("dend")) ? rs.date(QStringLiteral("dend")) : QDate();
    return true;
}

// Every call loads the whole account through GetKmPro. A caller that needs several fields of one
// account saves queries by calling GetKmPro once.
QVariant SysObject::KmField(const QString& code, int index)
{
    KmPro k;
    if (!GetKmPro(code, k)) return {};
    switch (index) {
    case 0: return k.ClassName;
    case 1: return k.Code;
    case 3: return k.Name;
    case 6: return k.Grade;
    case 7: return k.DebitSide;
    case 8: return k.PageStyle;
    case 10: return k.CurName;
    // Looks at the currency name alone, so an account with bexchange set and no name gives false
    // here although Flag135 is true.
    case 11: return !k.CurName.isEmpty();
    case 12: return k.Unit;
    case 19: return k.ItemClass2;
    // Without a person key the class is in another field, so a department account falls back on
    // ItemClass2. Department + project class "01" gives "01"; a project account without a
    // department gives "".
    case 22: return k.DeptPersonItemClass.isEmpty() ? (k.IsDept ? k.ItemClass2 : QString()) : k.DeptPersonItemClass;
    case 29: return k.IsEnd;
    case 32: return k.IsCashOrBank;
    case 34: return k.IsBank;
    default: return {};
    }
}

// Reads the name only, without building a KmPro. An unknown code and an account with a blank name
// both give "".
QString SysObject::KmName(const QString& code)
{
    const QVariant v = conn_->scalar(QStringLiteral("SELECT ccode_name FROM code WHERE ccode = ?"), {code.trimmed()});
    return v.isValid() ? v.toString().trimmed() : QString();
}

namespace {

// The account a text names: its code, its name or a code prefix of one account. ambiguous is
// set when the name or the prefix fits several accounts.
QString resolveKmText(DbConnection& c, QString t, bool leafOnly, bool& ambiguous)
{
    t = t.trimmed();
    // "1001 库存现金" style input: the code part.
    const qsizetype sp = t.indexOf(QLatin1Char(' '));
    // Only the part before the first blank is looked up, so a "code name" text picked from a list
    // resolves by its code.
    if (sp > 0) t = t.left(sp);
    // An empty text has to stop here: as a prefix it would become the pattern "%" and fit every
    // account.
    if (t.isEmpty()) return {};
    const QString leaf = leafOnly ? QStringLiteral(" AND bend = 1") : QString();
    // An exact code wins even when longer codes start with it: "1001" gives 1001 although 100101
    // exists. With leafOnly a 1001 that has sub-accounts fails this test, and the prefix search
    // below then gives 100101 if that is its one last-grade account, or reports ambiguity if there
    // are several.
    DbRecordset rs = c.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ccode = ?") + leaf, {t});
    if (!rs.Eof()) return rs.str(QStringLiteral("ccode"));
    rs = c.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ccode_name = ?") + leaf + QStringLiteral(" ORDER BY ccode"), {t});
    if (rs.RecordCount() == 1) return rs.str(QStringLiteral("ccode"));
    // The search goes on after a shared name, since the text may still be the prefix of one code.
    // A code can therefore come back with ambiguous set, and the caller must look at the code
    // first.
    if (rs.RecordCount() > 1) ambiguous = true;
    // A code prefix that names one account.
    rs = c.OpenRecordset(QStringLiteral("SELECT ccode FROM code WHERE ccode LIKE ? ESCAPE '\\'") + leaf + QStringLiteral(" ORDER BY ccode"),
                         {likePrefixSysObjectArchives(t)});
    if (rs.RecordCount() == 1) return rs.str(QStringLiteral("ccode"));
    if (rs.RecordCount() > 1) ambiguous = true;
    return {};
}

} // namespace

QString SysObject::ResolveKm(const QString& text, int mode, bool leafOnly)
{
    bool ambiguous = false;
    QString code = resolveKmText(*conn_, text, leafOnly, ambiguous);
    // Codes typed with a full-width input method read as their ASCII forms.
    const QString folded = foldWidth(text);
    // The folded text gets a second try only when the first found nothing at all. An ambiguous
    // first result stands, and a text that folding leaves unchanged is not queried twice.
    if (code.isEmpty() && !ambiguous && folded != text) code = resolveKmText(*conn_, folded, leafOnly, ambiguous);
    // A caller using kKmMarkAmbiguous must test for the single blank before it treats the result
    // as a code. In the other modes an ambiguous text gives "" just like an unknown one.
    if (code.isEmpty() && ambiguous && mode == kKmMarkAmbiguous) return QStringLiteral(" ");
    return code;
}

// The option is read again on each call, so a changed scheme takes effect at once. The result has
// at least one grade and only positive lengths, which GradeLen, MaxGrade and ParentCodes build on.
QList<int> SysObject::GradeLens()
{
    QString rule = GetOption(QStringLiteral("GL"), QStringLiteral("cCodeRule"));
    if (rule.isEmpty()) rule = QStringLiteral("4-2-2");
    QList<int> out;
    for (const QString& p : rule.split(QRegularExpression(QStringLiteral("[-,\\s]")), Qt::SkipEmptyParts)) {
        const int n = p.toInt();
        // Parts that are zero or not numbers are dropped: "4-x-2" gives 4, 2.
        if (n > 0) out << n;
    }
    // Covers a rule that has text but no usable length, where the default above did not apply.
    if (out.isEmpty()) out = {4, 2, 2};
    return out;
}

// With 4-2-2, index 0 gives 4, index 1 gives 6 and index 2 gives 8. A larger index stays at 8 and
// a negative one gives 0.
int SysObject::GradeLen(int gradeIndex)
{
    const QList<int> g = GradeLens();
    int len = 0;
    for (int i = 0; i <= gradeIndex && i < g.size(); ++i) len += g[i];
    return len;
}

int SysObject::MaxGrade() { return int(GradeLens().size()); }

// Superiors are found by cutting the code at the grade lengths, not by looking in the table, so a
// returned code need not exist there. With 4-2-2, "10010203" gives 1001, 100102, 10010203.
QStringList SysObject::ParentCodes(const QString& code)
{
    const QString c = code.trimmed();
    QStringList out;
    int len = 0;
    for (int g : GradeLens()) {
        len += g;
        if (len > c.size()) break;
        out << c.left(len);
        if (len == c.size()) break;
    }
    // The code itself is always the last entry, even when its length fits no grade: "10010" gives
    // 1001, 10010. An empty code gives a list with one empty string, so the result is never empty.
    if (out.isEmpty() || out.last() != c) out << c;
    return out;
}

int kmClassSide(const QString& name)
{
    const QString n = name.trimmed();
    // The credit names must be tested first, because 净资产 contains 资产 and would otherwise count as
    // a debit class.
    if (n.contains(QStringLiteral("净资产")) || n.contains(QStringLiteral("负债")) || n.contains(QStringLiteral("权益"))
        || n.contains(QStringLiteral("损益")) || n.contains(QStringLiteral("收入")))
        return -1;
    if (n.contains(QStringLiteral("资产")) || n.contains(QStringLiteral("成本")) || n.contains(QStringLiteral("支出"))
        || n.contains(QStringLiteral("费用")))
        return 1;
    return 0;
}

QList<KmClassItem> SysObject::KmClasses()
{
    QList<KmClassItem> out;
    // Only first-grade accounts count, so a class with many sub-accounts does not weigh more in
    // the vote on its side. Classes come in the order of their lowest code.
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT cclass, min(ccode) AS k, sum(bproperty) AS debits, count(*) AS n FROM code "
                                                         "WHERE igrade = 1 GROUP BY cclass ORDER BY min(ccode)"));
    for (; !rs.Eof(); rs.MoveNext()) {
        KmClassItem it;
        it.Name = rs.str(QStringLiteral("cclass")).trimmed();
        // The key is the first character of the lowest code in the class: "1" for a class that
        // begins at 1001.
        it.Key = rs.str(QStringLiteral("k")).left(1);
        // The side of the accounting equation is the class's own: assets and costs (expenses)
        // on the debit side, liabilities, equity and profit and loss on the credit side. A class
        // the rule does not know (共同) goes where most of its accounts' normal sides lie.
        const int side = kmClassSide(it.Name);
        // In the vote a tie goes to the debit side: 2 of 4 debit accounts give 4 >= 4, true; 2 of
        // 5 give 4 >= 5, false.
        it.Side = side != 0 ? side > 0 : 2 * rs.integer(QStringLiteral("debits")) >= rs.integer(QStringLiteral("n"));
        // Closed at period end: profit and loss, or in a fund-type chart income and expenditure.
        it.IsPL = it.Name.contains(QStringLiteral("损益")) || it.Name == QStringLiteral("收入") || it.Name == QStringLiteral("支出");
        out << it;
    }
    return out;
}

void SysObject::CheckIndustry(bool& ok)
{
    // Classes of the chart for the industry kind: budget-type sets (26..29) keep 收入/支出 classes
    // instead of 损益; the others have no 收入/支出 classes.
    ok = true;
    const QList<KmClassItem> cls = KmClasses();
    // A set with no accounts yet has nothing to disagree with and passes.
    if (cls.isEmpty()) return;
    bool budget = false;
    for (const KmClassItem& c : cls)
        if (c.Name == QStringLiteral("收入") || c.Name == QStringLiteral("支出")) budget = true;
    const bool budgetKind = acc_.TradeKind >= 26 && acc_.TradeKind <= 29;
    // Both ways of disagreeing fail: kind 27 without 收入 or 支出 classes, and kind 1 with one of
    // them. TradeKind must have been loaded before; its default 0 counts as a kind outside the
    // budget range.
    ok = budget == budgetKind;
}

bool SysObject::GetDept(const QString& code, DeptRec& out)
{
    out = DeptRec();
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT cdepcode, cdepname, idepgrade, bdepend FROM department WHERE cdepcode = ?"),
                                          {code.trimmed()});
    if (rs.Eof()) return false;
    // The values go in by position, so this list must follow the field order of DeptRec: Code,
    // Name, Grade, IsEnd, Found.
    out = {rs.str(QStringLiteral("cdepcode")), rs.str(QStringLiteral("cdepname")), rs.integer(QStringLiteral("idepgrade")),
           rs.integer(QStringLiteral("bdepend")) != 0, true};
    return true;
}

QString SysObject::ResolveDept(const QString& text, int mode)
{
    const QString c = resolveIn(*conn_, QStringLiteral("department"), QStringLiteral("cdepcode"), QStringLiteral("cdepname"), {}, text);
    // Any mode other than 0 costs a second query and gives the name.
    if (c.isEmpty() || mode == 0) return c;
    DeptRec d;
    GetDept(c, d);
    return d.Name;
}

bool SysObject::GetPerson(const QString& code, PersonRec& out)
{
    out = PersonRec();
    // The LEFT JOIN keeps a person whose department code has no row in department; an inner join
    // would report that person as unknown.
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT p.cpersoncode, p.cpersonname, p.cdepcode, d.cdepname, d.idepgrade, d.bdepend "
                                                         "FROM person p LEFT JOIN department d ON d.cdepcode = p.cdepcode WHERE p.cpersoncode = ?"),
                                          {code.trimmed()});
    if (rs.Eof()) return false;
    out.Code = rs.str(QStringLiteral("cpersoncode"));
    out.Name = rs.str(QStringLiteral("cpersonname"));
    out.DeptCode = rs.str(QStringLiteral("cdepcode"));
    out.DeptName = rs.str(QStringLiteral("cdepname"));
    out.DeptGrade = rs.integer(QStringLiteral("idepgrade"));
    out.DeptIsEnd = rs.integer(QStringLiteral("bdepend")) != 0;
    out.Found = true;
    return true;
}

QString SysObject::ResolvePerson(const QString& text, int mode, const QString& dept)
{
    // The department also limits a match by code: a valid person code of another department gives
    // "". In return, a name shared by people of two departments becomes unique once the department
    // is given.
    const QString c = dept.trimmed().isEmpty()
        ? resolveIn(*conn_, QStringLiteral("person"), QStringLiteral("cpersoncode"), QStringLiteral("cpersonname"), {}, text)
        : resolveIn(*conn_, QStringLiteral("person"), QStringLiteral("cpersoncode"), QStringLiteral("cpersonname"), {}, text,
                    QStringLiteral(" AND cdepcode = ?"), {dept.trimmed()});
    if (c.isEmpty() || mode == 0) return c;
    PersonRec p;
    GetPerson(c, p);
    return p.Name;
}

bool SysObject::GetItemClass(const QString& itemClass, ItemClassRec& out)
{
    out = ItemClassRec();
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT * FROM fitem WHERE citem_class = ?"), {itemClass.trimmed()});
    if (rs.Eof()) return false;
    out.Code = rs.str(QStringLiteral("citem_class")).trimmed();
    out.Name = rs.str(QStringLiteral("citem_text"));
    out.Name2 = rs.str(QStringLiteral("citem_name"));
    out.ClassName = out.Name;
    // The class code becomes part of two table names, so it is trimmed first. Class "01" gives
    // fitemss01 for the projects and fitemss01class for their categories.
    out.ItemTable = QStringLiteral("fitemss") + out.Code;
    out.CatTable = out.ItemTable + QStringLiteral("class");
    out.CatGrades = rs.str(QStringLiteral("crule"));
    // CatLen is the length of a full category code: the rule "1-2-2" gives 5.
    for (const QString& p : out.CatGrades.split(QRegularExpression(QStringLiteral("[-,\\s]")), Qt::SkipEmptyParts))
        out.CatLen += p.toInt();
    // Table names cannot be bound as parameters and go into the SQL as text, so a class counts as
    // found only if both names pass isPlainName. On that failure out keeps its other fields, and
    // callers must go by the result or Found.
    out.Found = isPlainName(out.ItemTable) && isPlainName(out.CatTable);
    return out.Found;
}

bool SysObject::GetItemClassByName(const QString& name, ItemClassRec& out)
{
    // Either of the two names of a class is accepted. The row is then read through GetItemClass,
    // so the check of the table names applies here as well.
    const QVariant c = conn_->scalar(QStringLiteral("SELECT citem_class FROM fitem WHERE citem_text = ? OR citem_name = ?"), {name.trimmed(), name.trimmed()});
    if (!c.isValid()) { out = ItemClassRec(); return false; }
    return GetItemClass(c.toString(), out);
}

bool SysObject::GetItem(const QString& itemClass, const QString& code, ItemRec& out)
{
    out = ItemRec();
    ItemClassRec cls;
    // The order matters: GetItemClass builds and checks the table name, and isDataTable must
    // accept it before it is put into a query. The same pair of tests guards ResolveItem,
    // ResolveItemCat and ItemCatText.
    if (!GetItemClass(itemClass, cls) || !isDataTable(*conn_, cls.ItemTable)) return false;
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT citemcode, citemname, bclose FROM %1 WHERE citemcode = ?")
                                              .arg(cls.ItemTable),
                                          {code.trimmed()});
    if (rs.Eof()) return false;
    out.Code = rs.str(QStringLiteral("citemcode"));
    out.Name = rs.str(QStringLiteral("citemname"));
    out.Text = out.Code + QLatin1Char(' ') + out.Name;
    // A closed project is still found, here and in ResolveItem. Callers that must refuse it have
    // to test IsClosed themselves.
    out.IsClosed = rs.integer(QStringLiteral("bclose")) != 0;
    out.Found = true;
    return true;
}

QString SysObject::ResolveItem(const QString& itemClass, const QString& text, int mode)
{
    ItemClassRec cls;
    if (!GetItemClass(itemClass, cls) || !isDataTable(*conn_, cls.ItemTable)) return {};
    const QString c = resolveIn(*conn_, cls.ItemTable, QStringLiteral("citemcode"),
                                QStringLiteral("citemname"), {}, text);
    if (c.isEmpty() || mode == 0) return c;
    ItemRec r;
    GetItem(itemClass, c, r);
    // Gives the name alone, unlike ItemRec::Text, which has the code in front.
    return r.Name;
}

// Works like ResolveItem but on the category table, whose columns are citemccode and citemcname.
QString SysObject::ResolveItemCat(const QString& itemClass, const QString& text, int mode)
{
    ItemClassRec cls;
    if (!GetItemClass(itemClass, cls) || !isDataTable(*conn_, cls.CatTable)) return {};
    const QString c = resolveIn(*conn_, cls.CatTable, QStringLiteral("citemccode"),
                                QStringLiteral("citemcname"), {}, text);
    if (c.isEmpty() || mode == 0) return c;
    return ItemCatText(itemClass, c);
}

QString SysObject::ItemCatText(const QString& itemClass, const QString& catCode)
{
    ItemClassRec cls;
    if (!GetItemClass(itemClass, cls) || !isDataTable(*conn_, cls.CatTable)) return {};
    const QVariant v = conn_->scalar(QStringLiteral("SELECT citemcname FROM %1 WHERE citemccode = ?").arg(cls.CatTable),
                                     {catCode.trimmed()});
    return v.isValid() ? v.toString() : QString();
}

bool SysObject::GetCus(const QString& code, CusRec& out)
{
    out = CusRec();
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT ccuscode, ccusname, ccusabbname FROM customer WHERE ccuscode = ?"), {code.trimmed()});
    if (rs.Eof()) return false;
    // Positional as well: the {} stands for Text, which is built on the next line from the fields
    // just filled.
    out = {rs.str(QStringLiteral("ccuscode")), rs.str(QStringLiteral("ccusname")), rs.str(QStringLiteral("ccusabbname")), {}, true};
    // The short name is preferred: code C01 with short name North gives "C01 North", and the full
    // name steps in when there is no short one.
    out.Text = out.Code + QLatin1Char(' ') + (out.AbbName.isEmpty() ? out.Name : out.AbbName);
    return true;
}

QString SysObject::ResolveCus(const QString& text, int mode)
{
    // Three columns are tried here: code, full name, then short name. A short name shared by two
    // customers gives "".
    const QString c = resolveIn(*conn_, QStringLiteral("customer"), QStringLiteral("ccuscode"), QStringLiteral("ccusname"),
                                QStringLiteral("ccusabbname"), text);
    if (c.isEmpty() || mode == 0) return c;
    CusRec r;
    GetCus(c, r);
    return r.AbbName.isEmpty() ? r.Name : r.AbbName;
}

// The vendor counterpart of GetCus, with the same field order and the same choice of name for
// Text.
bool SysObject::GetVen(const QString& code, VenRec& out)
{
    out = VenRec();
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT cvencode, cvenname, cvenabbname FROM vendor WHERE cvencode = ?"), {code.trimmed()});
    if (rs.Eof()) return false;
    out = {rs.str(QStringLiteral("cvencode")), rs.str(QStringLiteral("cvenname")), rs.str(QStringLiteral("cvenabbname")), {}, true};
    out.Text = out.Code + QLatin1Char(' ') + (out.AbbName.isEmpty() ? out.Name : out.AbbName);
    return true;
}

QString SysObject::ResolveVen(const QString& text, int mode)
{
    const QString c = resolveIn(*conn_, QStringLiteral("vendor"), QStringLiteral("cvencode"), QStringLiteral("cvenname"),
                                QStringLiteral("cvenabbname"), text);
    if (c.isEmpty() || mode == 0) return c;
    VenRec r;
    GetVen(c, r);
    return r.AbbName.isEmpty() ? r.Name : r.AbbName;
}

bool SysObject::GetSign(const QString& sign, SignRec& out)
{
    out = SignRec();
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT csign, isignseq, ctext, ilimitkind FROM dsign WHERE csign = ?"), {sign.trimmed()});
    if (rs.Eof()) return false;
    out.Sign = rs.str(QStringLiteral("csign"));
    out.SignSeq = rs.integer(QStringLiteral("isignseq"));
    out.Name = rs.str(QStringLiteral("ctext"));
    out.LimitKind = rs.integer(QStringLiteral("ilimitkind"));
    out.Found = true;
    return true;
}

// A type stored with sequence 0 looks the same as an unknown one; use GetSign where the difference
// matters.
int SysObject::SignSeq(const QString& sign)
{
    SignRec r;
    return GetSign(sign, r) ? r.SignSeq : 0;
}

void SysObject::FillSignCombo(QComboBox* combo, bool addBlank)
{
    if (!combo) return;
    // Clearing and refilling change the current index, so slots connected to the combo can run in
    // the middle of the fill. Callers that react to the selection should block its signals around
    // the call.
    combo->clear();
    if (addBlank) combo->addItem(QString());
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT csign, ctext FROM dsign ORDER BY isignseq"));
    for (; !rs.Eof(); rs.MoveNext())
        combo->addItem(rs.str(QStringLiteral("csign")) + QLatin1Char(' ') + rs.str(QStringLiteral("ctext")), rs.str(QStringLiteral("csign")));
}

void SysObject::FillSettleCombo(QComboBox* combo, bool addBlank)
{
    if (!combo) return;
    combo->clear();
    // The blank entry carries an empty string as its data, so reading the current data gives ""
    // for no method.
    if (addBlank) combo->addItem(QString(), QString());
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT cSSCode, cSSName FROM SettleStyle ORDER BY cSSCode"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = rs.str(QStringLiteral("cSSCode")).trimmed();
        combo->addItem(code + QLatin1Char(' ') + rs.str(QStringLiteral("cSSName")).trimmed(), code);
    }
}

bool SysObject::GetCurrency(const QString& name, ExchRec& out)
{
    out = ExchRec();
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT * FROM foreigncurrency WHERE cexch_name = ?"), {name.trimmed()});
    if (rs.Eof()) return false;
    out.Code = rs.str(QStringLiteral("cexch_code"));
    out.Name = rs.str(QStringLiteral("cexch_name"));
    // Both names are filled from bcal, so they never differ. When it is set, 100 units at rate 7.2
    // make 720; when clear, 100 units at rate 0.125 make 800.
    out.Divide = rs.integer(QStringLiteral("bcal")) != 0;
    out.Multiply = out.Divide;
    out.RateDecimals = rs.integer(QStringLiteral("idec"));
    out.MaxError = rs.dbl(QStringLiteral("nerr"));
    out.Found = true;
    return true;
}

double SysObject::ExchRate(const QString& currency, int kind, const QVariant& periodOrDate)
{
    QVariant v;
    // Kind 1 wants a row of exactly this date; the rate of an earlier day is not used in its
    // place.
    if (kind == 1) {
        const QDate d = periodOrDate.toDate();
        v = conn_->scalar(QStringLiteral("SELECT nflat FROM exch WHERE cexch_name = ? AND itype = 1 AND cdate = ?"),
                          {currency.trimmed(), d.toString(QStringLiteral("yyyy-MM-dd"))});
    } else {
        // Every kind other than 1 comes here, so 2 and 3 read the same row of the period.
        v = conn_->scalar(QStringLiteral("SELECT nflat FROM exch WHERE cexch_name = ? AND itype = 2 AND iperiod = ?"),
                          {currency.trimmed(), periodOrDate.toInt()});
    }
    // A missing row and a null rate both give 0, so callers must test for 0 before they divide by
    // the rate.
    return v.isValid() && !v.isNull() ? v.toDouble() : 0.0;
}

bool SysObject::GetUserDefItem(const QString& key, UserDefRec& out)
{
    out = UserDefRec();
    // The number is required and the match ignores case: "cDefine5" and "define5" pass, while a
    // bare "5" or "define" does not.
    static const QRegularExpression re(QStringLiteral("\\A(?:c?define)(\\d+)\\z"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(key.trimmed());
    if (!m.hasMatch()) return false;
    const QString n = m.captured(1);
    // The stored cid may have any of three forms: "cDefine5" looks for cdefine5, define5 and 5. If
    // several rows match, the one with the lowest i_id is used.
    DbRecordset rs = conn_->OpenRecordset(QStringLiteral("SELECT * FROM userdef WHERE lower(cid) IN (?, ?, ?) ORDER BY i_id"),
                                          {QStringLiteral("cdefine") + n, QStringLiteral("define") + n, n});
    if (rs.Eof()) return false;
    out.Name = rs.str(QStringLiteral("citem"));
    out.Type = rs.str(QStringLiteral("ctype"));
    out.Length = rs.integer(QStringLiteral("ilength"));
    out.Found = true;
    return true;
}

bool SysObject::CheckCodeText(const QString& text)
{
    // Codes are letters and digits (and '-', '.'), no blanks or quotes.
    static const QRegularExpression re(QStringLiteral("\\A[A-Za-z0-9.\\-]+\\z"));
    return re.match(text).hasMatch();
}

int SysObject::ByteLen(const QString& s) { return textBytes(s); }

// A double-width character that would cross the limit is left out whole: "a资产" counts 5, and cut
// to 4 it gives "a资", which counts 3.
QString SysObject::CutBytes(const QString& s, int bytes) { return cutTextBytes(s, bytes); }

QString SysObject::DateToText(const QDate& d)
{
    // Year first and zero-padded, so comparing the texts puts dates in order, and the no-date text
    // sorts before any present-day date.
    return d.isValid() ? d.toString(QStringLiteral("yyyy.MM.dd")) : QStringLiteral("0100.01.01");
}

QDate SysObject::TextToDate(const QString& typed)
{
    // \d matches only ASCII digits here, so full-width digits and separators have to be folded
    // before the patterns are tried.
    const QString text = foldWidth(typed);
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})\\s*$"));
    const auto m = re.match(text);
    // The pattern checks the shape and QDate checks the calendar: "2024.2.30" matches but comes
    // back as an invalid date, so callers must test isValid().
    if (m.hasMatch()) return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Without separators all eight digits are needed: "20240305" is 5 March 2024, while "202435"
    // gives an invalid date.
    static const QRegularExpression compact(QStringLiteral("^\\s*(\\d{4})(\\d{2})(\\d{2})\\s*$"));
    const auto c = compact.match(text);
    if (c.hasMatch()) return QDate(c.captured(1).toInt(), c.captured(2).toInt(), c.captured(3).toInt());
    return {};
}

bool SysObject::CheckDateText(const QString& text) { return TextToDate(text).isValid(); }

// The widths are kept as one text such as "80,120,60", under a key of account set, function and
// style. LoadColWidths must build the same key. The last argument is not stored.
void SysObject::SaveColWidths(const QString& functionId, int styleIndex, const QList<int>& widths, const QString&)
{
    QSettings st;
    QStringList w;
    for (int x : widths) w << QString::number(x);
    st.setValue(QStringLiteral("ColWidths/%1/%2/%3").arg(acc_.AccId, functionId).arg(styleIndex), w.join(QLatin1Char(',')));
}

QList<int> SysObject::LoadColWidths(const QString& functionId, int styleIndex)
{
    QSettings st;
    const QString v = st.value(QStringLiteral("ColWidths/%1/%2/%3").arg(acc_.AccId, functionId).arg(styleIndex)).toString();
    QList<int> out;
    // Skipping empty parts makes a missing entry an empty list instead of a single width 0. The
    // length is whatever was saved, so callers should compare it with their column count.
    for (const QString& p : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) out << p.toInt();
    return out;
}

QStringList SysObject::GetPrnSetup(const QString& key)
{
    QSettings st;
    // The list is padded to six entries, so callers can index [0] to [5] even when nothing was
    // saved.
    QStringList v = st.value(QStringLiteral("PrnSetup/%1/%2").arg(acc_.AccId, key)).toStringList();
    while (v.size() < 6) v << QString();
    return v;
}

void SysObject::SavePrnSetup(const QString& key, const QStringList& texts)
{
    QSettings st;
    // At most six texts are stored, the number GetPrnSetup pads to; a shorter list is saved as it
    // is and filled up on reading.
    st.setValue(QStringLiteral("PrnSetup/%1/%2").arg(acc_.AccId, key), texts.mid(0, 6));
}

} // namespace gl
