#pragma once
// Project asset detail table (项目资产明细表): the asset detail lines of the projects of one
// class, from the first year of the account set up to a date of the login year, with a
// subtotal at each change of project and the closing totals. No widget here.
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <QStringList>
#include <QVector>

namespace gl {
class SysObject;
}

namespace gl::books {
class BookStop;
}

namespace gl::books::analysis {

struct ItemZcCond {
    QString itemClass;
    QStringList projects;  // chosen project codes; empty = every project of the class
    QString projectFrom, projectTo; // optional code range ("" open end)
    QStringList accounts;  // chosen accounts; empty = no account condition
    QDate date;            // lines up to this date (within the login year)
};

enum ItemZcColumn {
    zcSeq = 0, zcDate, zcVoucher, zcContract, zcItemCode, zcItemName, zcDetailCode,
    zcBuildName, zcStructure, zcArea, zcBuildCost,
    zcName, zcType, zcUnit, zcNumber, zcSingle, zcInstall, zcEquipment, zcEquipTotal,
    zcIfInstall, zcMaker, zcChecker, zcNote, zcColCount
};

struct ItemZcRow {
    enum Kind { Detail, SubTotal, Total, AssetTotal };
    Kind kind = Detail;
    int year = 0;
    QStringList cells; // zcColCount texts
};

struct ItemZcResult {
    QVector<ItemZcRow> rows;
    QList<int> years;      // years read, ascending
    Money buildTotal, equipTotal, assetTotal;
    bool complete = false; // false when stopped
};

// Checks a condition: the date must lie within the login year ("" when fine, else the message).
QString ItemZcCheck(SysObject& sys, const ItemZcCond& c);

// The table over every year of the account set up to the login year, each year's database
// read through the session's connection. A stop keeps the rows so far and still appends the
// closing rows. Throws DbError (an earlier year that cannot be read included).
// say hears each voucher read: "正在调入项目：" name(code)的 date_sign0001 " 号凭证数据...".
ItemZcResult LoadItemZc(SysObject& sys, const ItemZcCond& c, BookStop* stop = nullptr,
                        const std::function<void(const QString&)>& say = {});

// Header texts of rows 0 and 1.
QStringList ItemZcHeader(int row);

} // namespace gl::books::analysis
