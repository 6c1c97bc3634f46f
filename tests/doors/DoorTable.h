#pragma once
// The doors into books, vouchers, archives and reports, tried by an operator whose rights leave
// something out. Each family of windows adds its rows from a file of this folder; one table test
// runs them all and checks each the same way: a door that must refuse gives its message and
// opens nothing, a door that opens shows the operator's own rows, and nothing outside the rights
// is ever shown, printed or put out.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace gl::test::doors {

// What a door showed the operator.
struct DoorSeen {
    QStringList messages; // the texts of every message box, in order
    QString shown;        // every text the operator could read: the rows on screen, a print's pages, an output's file
    bool opened = false;  // a book, voucher, archive or report window came up
};

struct Door {
    const char* id;         // ASCII name of the row, unique in the table: "ye_drill_mx"
    const char* door;       // the way in: "余额表 → 明细账 (double click)"
    const char* leftOut;    // what the operator's rights leave out: "科目 1002"
    const char* refusal;    // the message the door gives; "" when it opens on what the rights allow
    QStringList allowed;    // texts the opened door shows (what the rights allow)
    QStringList forbidden;  // texts outside the rights: never shown, printed or put out
    // Builds its own account set and operator, goes through the door and tells what showed.
    std::function<DoorSeen()> open;
};

inline std::vector<Door>& doorTable()
{
    static std::vector<Door> rows;
    return rows;
}

// static DoorRows doors_<family>{{ Door{...}, ... }}; in a file of this folder adds its rows.
struct DoorRows {
    explicit DoorRows(std::vector<Door> rows)
    {
        for (Door& d : rows) doorTable().push_back(std::move(d));
    }
};

} // namespace gl::test::doors
