#pragma once
// The flow chart: a clickable diagram of the main road of the program. Each box is a
// FunctionId; arrows show the order of the work. A click (or Enter/Space on a focused box)
// sends the command with the box's FunctionId.
#include "MenuTree.h"

#include <QList>
#include <QWidget>

class QToolButton;

namespace gl::ui {

struct FlowNode {
    QString id;       // FunctionId
    QString caption;
    int col = 0;      // grid position
    int row = 0;
};
struct FlowEdge {
    QString from, to;
};
struct FlowDefinition {
    QList<FlowNode> nodes;
    QList<FlowEdge> edges;
};

class CFlowChart : public QWidget {
    Q_OBJECT
public:
    explicit CFlowChart(QWidget* parent = nullptr);

    // The chart drawn when no saved chart exists for the operator.
    void setDefaultFlow(const FlowDefinition& def) { default_ = def; }
    void SetAccId(const QString& acc) { accId_ = acc; }
    // Loads the operator's saved chart, else the default one.
    void LoadFlow(const QString& connName, const QString& user, const QString& subSys);
    void SaveFlow(const QString& connName, const QString& user, const QString& subSys);
    // Boxes whose function the tree hides are not drawn.
    void SetMenuTree(MenuTreePtr tree);
    void refresh();

    QToolButton* button(const QString& id) const; // null when not shown
    const FlowDefinition& flow() const { return flow_; }
    // The extent of the boxes: a scroll area around the chart shows all of them.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

Q_SIGNALS:
    void OnCommand(const QString& cMenuId, const QString& cMenuName, const QString& cAuthId, const QString& cCmdLine);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void build();
    void place();
    QString settingsKey(const QString& user, const QString& subSys) const;

    QString accId_;
    FlowDefinition default_;
    FlowDefinition flow_;
    MenuTreePtr tree_;
    QList<QToolButton*> buttons_;
};

} // namespace gl::ui
