/*
 * Shows how far a long upgrade has got and lets the user ask for it to stop. The caller reports
 * through step(), which also lets events run; a click on the button sets stop_ there, and the
 * return value carries the request back, so work ends between two steps and not inside one.
 */
#include "common/UpgradeProgress.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace gl::common {

frmUpgradeProgress::frmUpgradeProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpgradeProgress"));
    setWindowTitle(QStringLiteral("升级"));
    setWindowModality(Qt::ApplicationModal);
    lblMsg = new QLabel(QStringLiteral("正在升级，请等待...(如数据量大则时间较长)"), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    // A 0..0 range makes the bar a busy indicator until the first step() brings a total.
    prgBar->setRange(0, 0);
    cmdStop = new QPushButton(QStringLiteral("停止"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    connect(cmdStop, &QPushButton::clicked, this, [this] {
        stop_ = true;
        cmdStop->setEnabled(false);
        lblMsg->setText(QStringLiteral("正在停止，请等待..."));
    });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblMsg);
    lay->addWidget(prgBar);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(cmdStop);
    lay->addLayout(bar);
    resize(420, 120);
}

bool frmUpgradeProgress::step(int done, int total)
{
    if (prgBar->maximum() != total) prgBar->setRange(0, total);
    prgBar->setValue(done);
    Q_EMIT stepping(done, total);
    QCoreApplication::processEvents();
    return !stop_;
}

void frmUpgradeProgress::reject()
{
    // The base reject() is not called, so the window stays open while the caller winds up.
    if (cmdStop->isEnabled()) cmdStop->click();
}

} // namespace gl::common
