#pragma once
// The archive windows of the suite as MDI children. Each opener returns the window it made;
// onClose runs once when that window closes (the caller ends its task there).
#include "platform/db/DbConnection.h"

#include <QList>
#include <functional>

class QWidget;
class QComboBox;

namespace gl::suite {

class ArchiveEditor;
struct ArchiveDef;

// Shows w as a child of the MDI area that parent is (or holds); as a top-level window otherwise.
void showInMdi(QWidget* parent, QWidget* w);

ArchiveEditor* openArchive(QWidget* parent, DbConnectionPtr conn, const ArchiveDef& def,
                           std::function<void()> onClose = {});
// Chart of accounts with the account coding scheme (4,2,2 ...).
ArchiveEditor* openAccChart(QWidget* parent, DbConnectionPtr conn, const QList<int>& gradeLens,
                            std::function<void()> onClose = {});
ArchiveEditor* openVoucherTypes(QWidget* parent, DbConnectionPtr conn, std::function<void()> onClose = {});

// Currencies with the rates of the selected one.
class CurrencyWindow;
CurrencyWindow* openCurrency(QWidget* parent, DbConnectionPtr conn, std::function<void()> onClose = {});
// Project classes, their items and categories.
class ItemArchiveWindow;
ItemArchiveWindow* openItemArchive(QWidget* parent, DbConnectionPtr conn, std::function<void()> onClose = {});
// User-defined items and their values.
class UserDefWindow;
UserDefWindow* openUserDef(QWidget* parent, DbConnectionPtr conn, std::function<void()> onClose = {});

} // namespace gl::suite
