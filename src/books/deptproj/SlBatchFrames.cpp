/*
 * Builds the range and options frames and wires the one dependency between their checks; the
 * caller creates the boxes and passes them in.
 */
#include "books/deptproj/SlBatchFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace gl::books::deptproj {

QGroupBox* SlRangeFrame(QWidget* owner, QGridLayout*& grid)
{
    auto* frame = new QGroupBox(QStringLiteral("范围"), owner);
    frame->setObjectName(QStringLiteral("Frame3"));
    // The grid belongs to the frame; the caller gets it by reference to add its own rows.
    grid = new QGridLayout(frame);
    return frame;
}

void SlMonthRow(QWidget* owner, QGridLayout* grid, int row, const QString& caption, QComboBox* start, QComboBox* end)
{
    grid->addWidget(new QLabel(caption, owner), row, 0);
    grid->addWidget(start, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("__"), owner), row, 2);
    grid->addWidget(end, row, 3);
}

QGroupBox* SlOptionsFrame(QWidget* owner, const QList<QCheckBox*>& checks, QCheckBox* haveQc, QCheckBox* lastPage)
{
    auto* frame = new QGroupBox(QStringLiteral("选项"), owner);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* box = new QVBoxLayout(frame);
    for (QCheckBox* c : checks) box->addWidget(c);
    // The link works one way: unticking haveQc leaves lastPage ticked, and lastPage can still be
    // unticked by hand afterwards.
    QObject::connect(haveQc, &QCheckBox::toggled, owner, [lastPage](bool on) {
        if (on && !lastPage->isChecked()) lastPage->setChecked(true);
    });
    return frame;
}

} // namespace gl::books::deptproj
