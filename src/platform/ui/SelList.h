#pragma once
// A choice between two lists: the items offered stand on the left, the chosen ones on the
// right. The buttons between them move the selected items right (">"), all right (">>"),
// back left ("<") or all back ("<<"); a double-click or Enter on an item moves it to the
// other side. Each side keeps the order in which the items were offered.
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace gl::ui {

class CtlSelList : public QWidget {
    Q_OBJECT
public:
    CtlSelList(const QString& leftCaption, const QString& rightCaption, QWidget* parent = nullptr);

    // Offers one more item on the left.
    void AddLeft(const QString& text);
    // One more item, chosen: on the right.
    void AddRight(const QString& text);
    // Empties both sides.
    void Clear();
    // The four moving buttons show these pictures (>, >>, <, <<) in place of their signs.
    void SetPictures(int right, int allRight, int left, int allLeft);

    QStringList LeftItems() const;
    QStringList RightItems() const;
    int LeftCount() const;
    int RightCount() const;

    void MoveRight();
    void MoveAllRight();
    void MoveLeft();
    void MoveAllLeft();

    QLabel* lblLeft = nullptr;
    QLabel* lblRight = nullptr;
    QListWidget* lstLeft = nullptr;
    QListWidget* lstRight = nullptr;
    QPushButton* cmdRight = nullptr;    // >
    QPushButton* cmdAllRight = nullptr; // >>
    QPushButton* cmdLeft = nullptr;     // <
    QPushButton* cmdAllLeft = nullptr;  // <<

signals:
    // The items changed sides.
    void changed();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Moves the items from one list to the other, each to its place in the offered order; the
    // source list's current item becomes the one after the first moved.
    void move(QListWidget* from, QListWidget* to, const QList<QListWidgetItem*>& items);
    QList<QListWidgetItem*> chosenIn(QListWidget* l) const;
    int next_ = 0; // rank of the next item offered
};

} // namespace gl::ui
