#pragma once
// The program's function table: every FunctionId the dispatcher knows, with its caption and
// the kind of handler that runs it, and the menu tree of the command panel built from it.
#include "platform/ui/FlowChart.h"
#include "platform/ui/MenuTree.h"

#include <QList>
#include <QPair>
#include <QString>

namespace gl::shell {

enum class Cmd {
    None,           // known id without an action
    Launch,         // task, then the function's window (later areas)
    Voucher,        // the voucher component; it takes the task itself
    Archive,        // suite archive editor under its own task id
    Options,        // options window behind the wait window
    CodeAccBook,    // account auxiliary books
    Group,          // group-accounting components
};

struct FunctionRow {
    QString id;
    QString caption;
    Cmd cmd = Cmd::Launch;
    int style = 0;      // voucher style
    QString arg;        // archive task id, or "MASTER" for supervisor signing
};

// GL table of the dispatcher; GF table of group-finance mode.
const QList<FunctionRow>& glFunctionTable();
const QList<FunctionRow>& gfFunctionTable();
// Row of an id in the table of the mode (null when the id is not in it).
const FunctionRow* findFunction(const QString& id, bool groupMode);
// Names of every function id of the program (both tables, the archive editors' ids and the
// task and right ids windows use), for the function-name table of the system database.
QList<QPair<QString, QString>> functionNameRows();

// Menu tree of the command panel for "GL" or "GF": groups and the functions of the table.
ui::MenuTreePtr buildMenuTree(const QString& subSys);
// The main road drawn by the flow chart.
ui::FlowDefinition mainFlow(const QString& subSys);

} // namespace gl::shell
