#pragma once
// The voucher head's user-defined items as the dialogs that fill them see them: an item's
// definition and the pick list of its values.
#include "platform/db/DbConnection.h"

#include <QString>

class QWidget;

namespace gl::suite {

// Definition of a user-defined item of the voucher head (table userdef).
struct UserDefItem {
    int iDataSource = 0; // 0 free input, else the values come from cRelArchive.cRelField
    bool bInput = false;
    int ilength = 0;
    bool bCheckVal = false;
    bool bFixLength = false;
    bool bArchive = false;
    QString cRelArchive;
    QString cRelField;
};

// Reads the definition of item n (1 to 16); false when the item has none.
bool ReadUserDefItem(DbConnection& acc, int n, UserDefItem& item);

// Lets the operator pick a value of item n filtered by text: from the item's related archive
// when it has a data source, else from the item's own value list. False when nothing was
// chosen or the list cannot be read.
bool PickUserDefValue(DbConnectionPtr acc, QWidget* parent, int n, const QString& text, QString& value);

} // namespace gl::suite
