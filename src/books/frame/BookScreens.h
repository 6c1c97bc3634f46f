#pragma once
// The screens of a book page. A long page (an account's ledger, a journal, the chronological
// ledger) is cut into at most ten screens of the condition dialog's rows per screen
// ("明细账一屏记录数"), the tenth taking every further row; one screen shows at a time, and the
// page buttons "1" .. "10" (Page1 .. Page10) in the strip under the grid choose it. A page of
// one screen shows no buttons.
#include "books/frame/BookModel.h"

#include <QPushButton>
#include <QVector>
#include <QWidget>
#include <array>
#include <functional>

namespace gl::books {

constexpr int kBookScreens = 10;

// The first row of every screen of rows cut perScreen rows a screen (perScreen 0 or less: one
// screen). A row for which staysWithAbove is true (the totals a book ends with) stays on the
// screen of the row before it. An empty page is one empty screen.
QVector<int> ScreenStarts(const QVector<BookRow>& rows, int perScreen,
                          const std::function<bool(const BookRow&)>& staysWithAbove = {});

// The strip with the page buttons (Picture3). A button answers a click, Space and Enter.
class BookScreenStrip : public QWidget {
    Q_OBJECT
public:
    explicit BookScreenStrip(QWidget* parent);
    // count screens, the one shown in bold: buttons 1 .. count visible when count > 1, and the
    // strip out of sight otherwise.
    void setScreens(int count, int shown);
    QPushButton* button(int i) const { return page_[size_t(i)]; }

Q_SIGNALS:
    void screenChosen(int index);

private:
    std::array<QPushButton*, kBookScreens> page_{};
};

} // namespace gl::books
