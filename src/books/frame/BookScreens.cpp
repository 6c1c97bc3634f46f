/*
 * Cuts a page's rows into screens and shows the buttons that choose among them. ScreenStarts gives
 * the first row of each screen. The strip knows only a count and the shown index: a click emits
 * screenChosen but does not move the bold, which changes when setScreens is called.
 */
#include "books/frame/BookScreens.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace gl::books {

namespace {
// Enter and Return press a page button as Space does.
class PageButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};
} // namespace

QVector<int> ScreenStarts(const QVector<BookRow>& rows, int perScreen, const std::function<bool(const BookRow&)>& staysWithAbove)
{
    QVector<int> starts{0};
    if (perScreen <= 0) return starts;
    int inScreen = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const bool stays = r > 0 && staysWithAbove && staysWithAbove(rows[r]);
        // A row that stays is counted but cannot open a screen, so a screen may exceed perScreen.
        // With 3 a screen, 7 rows start at 0, 3 and 6; if row 6 stays, only at 0 and 3.
        if (!stays && inScreen >= perScreen && starts.size() < kBookScreens) {
            starts << r;
            inScreen = 0;
        }
        ++inScreen;
    }
    return starts;
}

BookScreenStrip::BookScreenStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture3"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    for (int i = 0; i < kBookScreens; ++i) {
        auto* b = new PageButton(QString::number(i + 1), this);
        b->setObjectName(QStringLiteral("Page%1").arg(i + 1));
        b->setAutoDefault(false);
        b->setMinimumWidth(32);
        b->hide();
        // The signal carries the index from 0, one less than the button's caption.
        connect(b, &QPushButton::clicked, this, [this, i] { Q_EMIT screenChosen(i); });
        page_[size_t(i)] = b;
        h->addWidget(b);
    }
    hide();
}

void BookScreenStrip::setScreens(int count, int shown)
{
    const bool several = count > 1;
    for (int i = 0; i < kBookScreens; ++i) {
        QPushButton* b = page_[size_t(i)];
        b->setVisible(several && i < count);
        QFont f = b->font();
        f.setBold(i == shown);
        b->setFont(f);
    }
    setVisible(several);
}

} // namespace gl::books
