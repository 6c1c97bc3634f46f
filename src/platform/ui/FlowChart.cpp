/*
 * Lays out function boxes on a column and row grid and joins them with arrows. LoadFlow starts
 * from default_, lays the saved positions over it and calls build, which makes one tool button per
 * shown node. A button is tied to its node by the functionId property, which place, button and
 * minimumSizeHint all match on. paintEvent draws just the arrows, from where the buttons currently
 * stand.
 */
#include "FlowChart.h"

#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <QToolButton>
#include <cmath>

namespace gl::ui {

namespace {
// The grid step is 116 + 44 = 160 across and 40 + 34 = 74 down, so the box at column 2, row 1 has
// its corner at x = 24 + 2 * 160 = 344, y = 24 + 74 = 98.
constexpr int kBoxW = 116;
constexpr int kBoxH = 40;
constexpr int kGapX = 44;
constexpr int kGapY = 34;
constexpr int kMargin = 24;
} // namespace

CFlowChart::CFlowChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("oFlowChart"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

QString CFlowChart::settingsKey(const QString& user, const QString& subSys) const
{
    // One arg call fills all three places at once, so a percent sign inside a value is not taken
    // for a place marker.
    return QStringLiteral("Flow/%1/%2/%3").arg(subSys, accId_, user);
}

void CFlowChart::LoadFlow(const QString& connName, const QString& user, const QString& subSys)
{
    Q_UNUSED(connName);
    // Starting again from the default keeps positions loaded earlier for another user or subsystem
    // from staying behind.
    flow_ = default_;
    QSettings s;
    const QString key = settingsKey(user, subSys);
    const int n = s.beginReadArray(key);
    if (n > 0) {
        // Saved positions of the boxes; boxes not in the program any more are dropped.
        for (int i = 0; i < n; ++i) {
            s.setArrayIndex(i);
            const QString id = s.value(QStringLiteral("id")).toString();
            for (FlowNode& node : flow_.nodes)
                if (node.id == id) {
                    node.col = s.value(QStringLiteral("col"), node.col).toInt();
                    node.row = s.value(QStringLiteral("row"), node.row).toInt();
                }
        }
    }
    // Needed for an empty array too: beginReadArray has opened the group either way, and later
    // keys would land inside it.
    s.endArray();
    build();
}

void CFlowChart::SaveFlow(const QString& connName, const QString& user, const QString& subSys)
{
    Q_UNUSED(connName);
    QSettings s;
    s.beginWriteArray(settingsKey(user, subSys), int(flow_.nodes.size()));
    for (int i = 0; i < flow_.nodes.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("id"), flow_.nodes[i].id);
        s.setValue(QStringLiteral("col"), flow_.nodes[i].col);
        s.setValue(QStringLiteral("row"), flow_.nodes[i].row);
    }
    s.endArray();
}

void CFlowChart::SetMenuTree(MenuTreePtr tree)
{
    tree_ = std::move(tree);
    build();
}

void CFlowChart::refresh()
{
    build();
}

void CFlowChart::build()
{
    qDeleteAll(buttons_);
    buttons_.clear();
    for (const FlowNode& n : flow_.nodes) {
        // Leaves out just the boxes the tree knows and hides. An id the tree does not contain
        // keeps its box, and without a tree every node gets one.
        if (tree_ && tree_->contains(n.id) && !tree_->isShown(n.id)) continue;
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("flow_") + n.id);
        b->setProperty("functionId", n.id);
        b->setText(n.caption);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setFixedSize(kBoxW, kBoxH);
        b->setStyleSheet(QStringLiteral(
            "QToolButton{background:#eef3fb;border:1px solid #5b7fb5;border-radius:6px;font-size:13px;}"
            "QToolButton:hover{background:#d7e5fa;} QToolButton:focus{border:2px solid #1d4f91;}"));
        const QString id = n.id, caption = n.caption;
        connect(b, &QToolButton::clicked, this, [this, id, caption] { Q_EMIT OnCommand(id, caption, id, QString()); });
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        b->show();
        buttons_.append(b);
    }
    place();
    updateGeometry();
    update();
}

QSize CFlowChart::minimumSizeHint() const
{
    int cols = 0, rows = 0;
    for (const QToolButton* b : buttons_)
        for (const FlowNode& n : flow_.nodes)
            if (n.id == b->property("functionId").toString()) {
                cols = std::max(cols, n.col + 1);
                rows = std::max(rows, n.row + 1);
            }
    // With no button there are no gaps to count, and (cols - 1) would go negative below. Otherwise
    // 3 columns and 2 rows give 48 + 348 + 88 = 484 by 48 + 80 + 34 = 162.
    if (cols == 0) return {kMargin * 2, kMargin * 2};
    return {2 * kMargin + cols * kBoxW + (cols - 1) * kGapX, 2 * kMargin + rows * kBoxH + (rows - 1) * kGapY};
}

void CFlowChart::place()
{
    for (QToolButton* b : buttons_) {
        const QString id = b->property("functionId").toString();
        for (const FlowNode& n : flow_.nodes)
            if (n.id == id) b->move(kMargin + n.col * (kBoxW + kGapX), kMargin + n.row * (kBoxH + kGapY));
    }
}

QToolButton* CFlowChart::button(const QString& id) const
{
    for (QToolButton* b : buttons_)
        if (b->property("functionId").toString() == id) return b;
    return nullptr;
}

void CFlowChart::resizeEvent(QResizeEvent*)
{
    place();
}

void CFlowChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5b, 0x7f, 0xb5), 1.6));
    p.setBrush(QColor(0x5b, 0x7f, 0xb5));
    for (const FlowEdge& e : flow_.edges) {
        QToolButton* a = button(e.from);
        QToolButton* b = button(e.to);
        // An edge is drawn only when both its boxes are shown.
        if (!a || !b) continue;
        QPointF from = a->geometry().center(), to = b->geometry().center();
        // Clip the line at the box borders.
        auto clip = [](QPointF c, QPointF toward) {
            const double dx = toward.x() - c.x(), dy = toward.y() - c.y();
            const double sx = dx == 0 ? 1e9 : (kBoxW / 2.0) / std::abs(dx);
            const double sy = dy == 0 ? 1e9 : (kBoxH / 2.0) / std::abs(dy);
            // The smaller factor is the border the line meets first; 1e9 rules out a pair of
            // borders it runs parallel to. For boxes side by side, dx = 160 and dy = 0 give sx =
            // 58 / 160 = 0.3625, so the line starts 58 pixels from the centre, on the side border.
            const double s = std::min(sx, sy);
            return QPointF(c.x() + dx * s, c.y() + dy * s);
        };
        QPointF p1 = clip(from, to), p2 = clip(to, from);
        p.drawLine(p1, p2);
        // atan2 gives the direction in every quadrant, vertical lines included. The two rear
        // corners of the head lie 9 pixels back from the tip, 0.4 radians to either side of the
        // line.
        const double ang = std::atan2(p2.y() - p1.y(), p2.x() - p1.x());
        QPolygonF head;
        head << p2 << QPointF(p2.x() - 9 * std::cos(ang - 0.4), p2.y() - 9 * std::sin(ang - 0.4))
             << QPointF(p2.x() - 9 * std::cos(ang + 0.4), p2.y() - 9 * std::sin(ang + 0.4));
        p.drawPolygon(head);
    }
}

} // namespace gl::ui
