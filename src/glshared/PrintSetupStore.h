#pragma once
// Saved page set-up per print key: six texts ([0] paper number, [1] "True"/"False"
// landscape, [2]..[5] margins, [2] empty when none are saved). Kept in the company database
// (GL_PrnSetup) or, when the set keeps print settings on the client, in the client print file.
#include "platform/db/DbConnection.h"

#include <QString>
#include <QStringList>

namespace gl {

class TableDef;

class PrintSetupStore {
public:
    PrintSetupStore(DbConnectionPtr accConn, bool onClient, QString clientPath, QString accId);
    QStringList GetPrnSetup(const QString& key);
    void SavePrnSetup(const QString& key, const QStringList& texts);

    static const QString kServerTable; // "GL_PrnSetup"
    QString clientTable() const;       // "GL_PrnSetup_" + account id
    static TableDef layout(const QString& name);

private:
    DbConnectionPtr acc_;
    bool onClient_;
    QString clientPath_;
    QString accId_;
};

} // namespace gl
