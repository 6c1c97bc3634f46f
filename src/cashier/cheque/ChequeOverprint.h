#pragma once
// Overprint of one cheque onto the pre-printed cheque form: the five fields of the register's
// row (issue date, payee, amount, purpose, password) and the amount in capitals, placed by the
// cheque layout kept in the settings.
#include "ChequeRegister.h"

#include <QPointF>
#include <QSizeF>

class QPagedPaintDevice;

namespace gl::cashier {

struct ChequeFace {
    QString date;       // issue date "yyyy-mm-dd"
    QString payee;
    QString amount;     // plain number, "0" for an empty amount
    QString capitals;   // the amount in Chinese capitals
    QString purpose;
    QString password;
};
ChequeFace chequeFaceOf(const ChequeRow& row);

// Places in millimetres from the top left corner of the form.
struct ChequeLayout {
    QSizeF paper{240, 80};
    QPointF date{150, 12}, payee{30, 22}, capitals{40, 32}, amount{170, 32}, purpose{30, 44}, password{170, 44};
    double fontPt = 11;
};
// The stored layout (group "ChequeLayout" of the settings; defaults for a missing key).
ChequeLayout loadChequeLayout();

// Paints the face on the device's first page (its page size is set from the layout).
void paintCheque(QPagedPaintDevice& dev, const ChequeFace& face, const ChequeLayout& layout);
// Renders to a PDF file; the error text, "" when written.
QString overprintChequeToPdf(const ChequeFace& face, const ChequeLayout& layout, const QString& path);

} // namespace gl::cashier
