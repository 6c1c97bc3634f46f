#pragma once
// What the operator may read in the analysis tables: projects of a class and departments
// under record rights (option AssRight, not the supervisor), accounts under account rights
// (option QryByKm). Rows the operator may not read are left out of every table.
#include <QHash>
#include <QString>
#include <QStringList>

namespace gl {
class SysObject;
}

namespace gl::books::analysis {

class AnalysisRights {
public:
    explicit AnalysisRights(SysObject& sys);
    bool project(const QString& itemClass, const QString& code);
    bool dept(const QString& code) const;
    bool account(const QString& code);

private:
    SysObject& sys_;
    bool limitedDepts_ = false;
    QStringList depts_;
    QHash<QString, bool> projects_, accounts_;
};

} // namespace gl::books::analysis
