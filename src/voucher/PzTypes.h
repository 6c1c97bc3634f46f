#pragma once
// The voucher in the window: its header record and its entry lines.
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>

namespace gl::pz {

struct PzHead {
    int iperiod = 0;
    int isignseq = 0;
    QString csign;
    int ino_id = 0;
    int ino_held = 0;          // number under which the voucher was loaded or reserved
    QString cdate_text;        // "yyyy.mm.dd"
    int idoc = -1;
    QString csign_name;
    QString ctext1, ctext2;
    QString cbook;
    int ibook = 0;
    QString ccheck, ccashier, cbill;
    int iflag = 255;           // 255 normal, 1 voided, 2 marked in error
    QString coutaccset;
    int ioutyear = 0;
    QString coutsysname, coutsysver;
    int ioutperiod = 255;
    QString coutsign, coutno_id;
    bool bvouchedit = true;
    bool bvouchAddorDele = false;
    bool bvouchmoneyhold = false;
    QString cMaster;
};

// One entry line. Empty texts and invalid variants are stored as NULL.
struct PzLine {
    int inid = 0;
    QString cdigest, ccode;
    Money md, mc, md_f, mc_f;
    QString cexch_name;
    double nfrat = 0;
    double nd_s = 0, nc_s = 0;
    QString csettle, cn_id;
    QDate dt_date;
    QString cdept_id, cperson_id, ccus_id, csup_id, citem_id, citem_class, cname;
    QVariant iflagbank, iflagperson;
    QDate doutdate;
    QString coutbillsign, coutid;
    bool bvalueedit = false, bcodeedit = false;
    QString ccodecontrol;
    bool bPCSedit = false, bDeptedit = false, bItemedit = false, bCusSupInput = false;
    std::array<QVariant, 16> cDefine{};
};

} // namespace gl::pz
