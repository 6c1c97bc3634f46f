#!/usr/bin/env bash
# The include check on small trees: a clean one passes, and each kind of reach is named.
#   check-includes-catches.sh PATH_OF_check-includes
set -uo pipefail
check=$1
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
put() { mkdir -p "$t/src/$(dirname "$1")"; printf '%s\n' "$2" > "$t/src/$1"; }

put books/frame/Grid.cpp '#include "books/frame/Model.h"'
put books/ledger/Ledger.cpp '#include "common/ledger/TrialBalance.h"'
put opening/Qc.cpp '#include "common/ledger/BalanceUpdate.h"'
put opening/QcFind.cpp '#include "common/widgets/BoxLookups.h"'
put platform/db/Db.cpp '#include "platform/db/Money.h"'
put common/Lookup.cpp '#include "common/ledger/AgeIntervals.h"'
put printing/Tool.cpp '#include "glshared/BookPrint.h"'
put settings/Options.cpp '#include "common/core/WindowServices.h"'
put cashier/Bank.cpp '#include "books/frame/BookCommands.h"'
bash "$check" "$t" >/dev/null || fail "a clean tree was refused"

put books/ledger/Reach.cpp '#include "periodend/Closing.h"'
put opening/Reach.cpp '  #  include "periodend/PostingRun.h"'
put periodend/Reach.h '#include "opening/QcMod.h"'
put books/frame/Reach.h '#include "books/detail/MxEngine.h"'
put books/frame/Areas.cpp '#include "books/BookAreas.h"'
put opening/Seek.cpp '#include "books/frame/QuickSeek.h"'
put periodend/Book.cpp '#include "books/ledger/ZzEngine.h"'
put platform/ui/Reach.cpp '#include "common/Refer.h"'
put common/Reach.cpp '#include "books/aging/AgeIntervals.h"'
put printing/Reach.cpp '#include "books/frame/BookUtil.h"'
put settings/Reach.cpp '#include "periodend/frmSSPH.h"'
put settings/Shell.h '#include "shell/frmMain.h"'
put opening/Options.cpp '#include "settings/PaperKinds.h"'
put periodend/Bank.cpp '#include "cashier/BankRec.h"'
put books/ledger/Bank.cpp '#include "cashier/BankRec.h"'
put cashier/Reach.cpp '#include "periodend/Closing.h"'
put cashier/Book.cpp '#include "books/ledger/ZzEngine.h"'
put common/Closing.cpp '#include "periodend/Closing.h"'
put printing/Options.cpp '#include "settings/PaperKinds.h"'
out=$(bash "$check" "$t") && fail "a tree with reaches passed"
for hit in books/ledger/Reach.cpp opening/Reach.cpp periodend/Reach.h books/frame/Reach.h books/frame/Areas.cpp \
    opening/Seek.cpp periodend/Book.cpp platform/ui/Reach.cpp common/Reach.cpp printing/Reach.cpp \
    settings/Reach.cpp settings/Shell.h opening/Options.cpp periodend/Bank.cpp books/ledger/Bank.cpp cashier/Reach.cpp \
    cashier/Book.cpp common/Closing.cpp printing/Options.cpp; do
  grep -q "$hit" <<<"$out" || fail "$hit was not named"
done
grep -q "Grid.cpp\|Ledger.cpp\|Qc.cpp\|QcFind.cpp\|Db.cpp\|Lookup.cpp\|Tool.cpp\|settings/Options.cpp\|cashier/Bank.cpp" <<<"$out" \
    && fail "an allowed include was named"
echo "ok"
