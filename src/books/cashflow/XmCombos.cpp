/*
 * Fills five parallel lists with the items of one project class and turns the picks into a list of
 * codes. Connection and ItemClass must be set before Init(), which loads the lists and drops
 * earlier picks. Each item entry carries its code as item data, which MakeCond() and chooseCode()
 * read; the blank first entry carries none. The condition is a snapshot taken by MakeCond(), so
 * that call has to follow the last change of a list and come before CondCodes().
 */
#include "books/cashflow/XmCombos.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace gl::books::cashflow {

XmCombos::XmCombos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("XmCombos1"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    for (int i = 0; i < kCount; ++i) {
        auto* c = new QComboBox(this);
        c->setObjectName(QStringLiteral("cboXm%1").arg(i));
        c->setMinimumContentsLength(10);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->addItem(QString());
        combos_[size_t(i)] = c;
        h->addWidget(c, 1);
    }
}

void XmCombos::Init()
{
    QStringList entries;
    QStringList codes;
    const QString table = QStringLiteral("fitemss") + ItemClass;
    // A table name cannot be a bound parameter and goes into the SQL as text, so it is checked
    // first. Without a connection or the table, the lists get just their blank entry.
    if (Connection && DbConnection::isSafeIdentifier(table) && Connection->tableExists(table)) {
        DbRecordset rs = Connection->OpenRecordset(
            QStringLiteral("SELECT citemcode, citemname FROM %1 ORDER BY citemcode").arg(table));
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString code = rs.str(QStringLiteral("citemcode")).trimmed();
            entries << code + QLatin1Char(' ') + rs.str(QStringLiteral("citemname")).trimmed();
            codes << code;
        }
    }
    for (QComboBox* c : combos_) {
        c->clear();
        c->addItem(QString());
        for (int i = 0; i < entries.size(); ++i) c->addItem(entries[i], codes[i]);
    }
}

void XmCombos::MakeCond()
{
    codes_.clear();
    for (QComboBox* c : combos_) {
        const QString code = c->currentData().toString();
        if (!code.isEmpty() && !codes_.contains(code)) codes_ << code;
    }
}

bool XmCombos::GetCombo(int index, long& chosen, long& position, long& spare, QString& caption) const
{
    if (index < 0 || index >= kCount) return false;
    const QComboBox* c = combos_[size_t(index)];
    position = c->currentIndex() > 0 ? c->currentIndex() : 0;
    chosen = position > 0 ? 1 : 0;
    spare = 0;
    caption = position > 0 ? c->currentText() : QString();
    return true;
}

void XmCombos::SetCombo(int index, long chosen, long position, long, const QString& caption)
{
    if (index < 0 || index >= kCount) return;
    QComboBox* c = combos_[size_t(index)];
    if (!chosen) {
        c->setCurrentIndex(0);
        return;
    }
    const QString code = caption.section(QLatin1Char(' '), 0, 0).trimmed();
    // The code goes before the position because positions shift as items are added: "0102 Rent"
    // saved at position 2 is still found after a new "0101" moves it to 3.
    if (!code.isEmpty() && chooseCode(index, code)) return;
    c->setCurrentIndex(position > 0 && position < c->count() ? int(position) : 0);
}

bool XmCombos::chooseCode(int index, const QString& code)
{
    if (index < 0 || index >= kCount) return false;
    QComboBox* c = combos_[size_t(index)];
    if (code.trimmed().isEmpty()) {
        c->setCurrentIndex(0);
        return true;
    }
    const int at = c->findData(code.trimmed());
    if (at < 0) return false;
    c->setCurrentIndex(at);
    return true;
}

} // namespace gl::books::cashflow
