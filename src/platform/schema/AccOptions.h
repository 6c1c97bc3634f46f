#pragma once
// The option rows of AccInformation that every account set starts with.
#include <QList>
#include <QString>

namespace gl::schema {

struct OptionRow {
    const char* sysId;     // "GL", "AA", "AR", "AP", "GF"
    int id;                // cID
    const char* name;      // cName
    const char* caption;   // cCaption (UTF-8)
    const char* type;      // "Boolean", "Integer", "String"
    const char* def;       // cDefault; nullptr = no value
    bool visible;          // bVisible
    bool enable = true;    // bEnable
};

// Every option key with its default, in cID order per system.
const QList<OptionRow>& optionRows();

} // namespace gl::schema
