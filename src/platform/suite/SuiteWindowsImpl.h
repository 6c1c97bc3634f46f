#pragma once
// Composite archive windows (internal to the suite folder and its tests).
#include "platform/suite/ArchiveEditor.h"
#include "platform/suite/SuiteWindows.h"

#include <QWidget>

class QTabWidget;

namespace gl::suite {

// A master editor and a detail editor rebuilt for the master's selected row.
class MasterDetailWindow : public QWidget {
    Q_OBJECT
public:
    using DetailFactory = std::function<QList<ArchiveDef>(const Row& master)>;
    MasterDetailWindow(DbConnectionPtr conn, const ArchiveDef& master, DetailFactory details,
                       const QStringList& tabTitles, QWidget* parent = nullptr);
    ~MasterDetailWindow() override;
    ArchiveEditor* master() const { return master_; }
    // Detail editor i of the current master row (null when no row is selected).
    ArchiveEditor* detail(int i) const { return i < details_.size() ? details_[i] : nullptr; }
    std::function<void()> onClose;
    void refreshDetails();

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    DbConnectionPtr conn_;
    ArchiveEditor* master_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    DetailFactory factory_;
    QStringList titles_;
    QList<ArchiveEditor*> details_;
    QString shownKey_;
    bool closed_ = false;
};

class CurrencyWindow : public MasterDetailWindow {
    Q_OBJECT
public:
    CurrencyWindow(DbConnectionPtr conn, QWidget* parent = nullptr);
};

class ItemArchiveWindow : public MasterDetailWindow {
    Q_OBJECT
public:
    ItemArchiveWindow(DbConnectionPtr conn, QWidget* parent = nullptr);
};

class UserDefWindow : public MasterDetailWindow {
    Q_OBJECT
public:
    UserDefWindow(DbConnectionPtr conn, QWidget* parent = nullptr);
};

} // namespace gl::suite
