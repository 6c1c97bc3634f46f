#include "TransferSources.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace gl::transfer {

namespace {

QString quoteIdentifier(const QString& name)
{
    QString n = name.trimmed();
    if (n.size() >= 2 && ((n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) ||
                          (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"')))))
        n = n.mid(1, n.size() - 2);
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace

FormulaNumber leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) ++i;
    bool dot = false;
    while (i < t.size() && (t.at(i).isDigit() || (!dot && t.at(i) == QLatin1Char('.')))) {
        if (t.at(i) == QLatin1Char('.')) dot = true;
        ++i;
    }
    FormulaNumber n;
    if (!FormulaNumber::parse(t.left(i), n)) return FormulaNumber();
    return n;
}

bool readTyValue(const QString& file, const QString& table, const QString& expression, const QString& condition,
                 FormulaNumber& out, QString* error)
{
    out = FormulaNumber();
    auto fail = [error](const QString& e) {
        if (error) *error = e;
        return false;
    };
    if (!QFileInfo(file).isFile()) return fail(QStringLiteral("数据库不存在"));
    for (const QString& part : {table, expression, condition})
        if (part.contains(QLatin1Char(';'))) return fail(QStringLiteral("只允许一条查询语句"));
    if (table.trimmed().isEmpty() || expression.trimmed().isEmpty()) return fail(QStringLiteral("未指定计算表达式"));

    const QString name = QStringLiteral("ty_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            if (error) *error = db.lastError().text();
        } else {
            QString sql = QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM ") + quoteIdentifier(table);
            if (!condition.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + condition;
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(sql)) {
                if (error) *error = q.lastError().text();
            } else {
                ok = true;
                if (q.next()) {
                    const QVariant v = q.value(0);
                    if (!v.isNull()) {
                        if (v.typeId() == QMetaType::Double) out = FormulaNumber::fromDouble(v.toDouble());
                        else if (!FormulaNumber::parse(v.toString(), out)) out = FormulaNumber();
                    }
                }
            }
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool ReportCellSource::Open(const QString& file)
{
    Close();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(f.readAll());
    QList<QStringList> page;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString l = lines.at(i);
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        if (l == QStringLiteral("\f")) {
            pages_ << page;
            page.clear();
            continue;
        }
        if (i == lines.size() - 1 && l.isEmpty()) break;
        page << l.split(QLatin1Char('\t'));
    }
    pages_ << page;
    opened_ = true;
    page_ = 0;
    return true;
}

bool ReportCellSource::SetCurPage(int page)
{
    if (page < 1 || page > GetMaxPages()) return false;
    page_ = page - 1;
    row_ = col_ = -1;
    return true;
}

int ReportCellSource::GetMaxRows() const { return opened_ ? int(pages_.at(page_).size()) : 0; }

int ReportCellSource::GetMaxCols() const
{
    int n = 0;
    if (opened_)
        for (const QStringList& r : pages_.at(page_)) n = std::max(n, int(r.size()));
    return n;
}

bool ReportCellSource::SetCurCell(int row, int col)
{
    if (!opened_ || row < 1 || col < 1 || row > GetMaxRows() || col > GetMaxCols()) return false;
    row_ = row - 1;
    col_ = col - 1;
    return true;
}

QString ReportCellSource::GetData() const
{
    if (!opened_ || row_ < 0) return {};
    const QStringList& r = pages_.at(page_).at(row_);
    return col_ < r.size() ? r.at(col_) : QString();
}

void ReportCellSource::Close()
{
    pages_.clear();
    opened_ = false;
    page_ = 0;
    row_ = col_ = -1;
}

bool readRavoValue(const QString& file, int page, int row, int col, FormulaNumber& out)
{
    out = FormulaNumber();
    ReportCellSource r;
    if (!r.Open(file)) return false;
    if (!r.BeginData()) {
        r.Close();
        return false;
    }
    if (page > 0 && (page > r.GetMaxPages() || !r.SetCurPage(page))) {
        r.Close();
        return false;
    }
    if (!r.SetCurCell(row, col)) {
        r.Close();
        return false;
    }
    out = leadingNumber(r.GetData());
    r.Close();
    return true;
}

} // namespace gl::transfer
