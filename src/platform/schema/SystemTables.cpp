// Layout of the system database: account sets, periods, operators, roles and rights.
#include "SchemaSteps.h"

namespace gl::schema {

QList<TableDef> systemTablesV1()
{
    QList<TableDef> out;

    TableDef acc(QStringLiteral("ua_account"));
    acc.text("cAcc_Id", 3).notNull().text("cAcc_Name", 60).integer("iYear").tinyint("iMonth")
        .text("cAcc_Master", 20).text("cCurCode", 8).text("cCurName", 20).text("cUnitName", 98)
        .text("cCodeRule", 30).bit("bDemo", "0").datetime("dCreate");
    acc.key({"cAcc_Id"});
    out << acc;

    TableDef per(QStringLiteral("ua_period"));
    per.text("cAcc_Id", 3).notNull().integer("iYear").notNull().tinyint("iId").notNull()
        .date("dBegin").date("dEnd");
    per.key({"cAcc_Id", "iYear", "iId"});
    out << per;

    // Passwords are kept only as Argon2id hashes.
    TableDef user(QStringLiteral("UA_User"));
    user.text("cUser_Id", 20).notNull().text("cUser_Name", 40).text("cPassHash", 255)
        .tinyint("iAdmin", "0").text("cDept", 60).bit("bRefuse", "0").datetime("dCreate");
    user.key({"cUser_Id"});
    out << user;

    TableDef role(QStringLiteral("UA_Role"));
    role.text("cGroup_Id", 20).notNull().text("cUser_Id", 20).notNull();
    role.key({"cGroup_Id", "cUser_Id"});
    out << role;

    TableDef auth(QStringLiteral("UA_Auth"));
    auth.text("cAuth_Id", 20).notNull().text("cAuth_Name", 60).text("cSub_Id", 4).text("cSupAuth_Id", 20);
    auth.key({"cAuth_Id"});
    out << auth;

    // Rights held by an operator (iIsUser 1) or a role (0) in an account set and year.
    // cAuth_Id "admin" with iYear 0 makes the holder supervisor of the account set.
    TableDef hold(QStringLiteral("UA_Holdauth"));
    hold.identity().text("cUser_Id", 20).notNull().text("cAcc_Id", 3).notNull().integer("iYear").notNull()
        .text("cAuth_Id", 20).notNull().tinyint("iIsUser", "1");
    hold.unique({"cUser_Id", "cAcc_Id", "iYear", "cAuth_Id"});
    out << hold;

    // Functions running per account set and year, with the station that runs them.
    TableDef task(QStringLiteral("ua_task"));
    task.identity().text("cAcc_Id", 3).text("iYear", 4).text("cAuth_Id", 20).text("cUser_Id", 20)
        .text("cStation", 40).datetime("dStart");
    task.index({"cAcc_Id", "iYear", "cAuth_Id"});
    task.index({"cStation"});
    out << task;

    TableDef is(QStringLiteral("GL_ItemStructure"));
    is.text("cField_Name", 30).notNull().text("cText", 60).integer("iLength");
    is.key({"cField_Name"});
    out << is;

    TableDef lt(QStringLiteral("GL_LTAccSet"));
    lt.identity().integer("itype").text("cacc_t", 3).text("cAcc_H", 3).text("cacc_l", 3);
    out << lt;
    return out;
}

} // namespace gl::schema
