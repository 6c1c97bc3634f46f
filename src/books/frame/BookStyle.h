#pragma once
// Page styles of the books. The number of a style is its index where column widths are kept
// (0 金额式, 1 数量金额式, 2 外币金额式, 3 数量外币式).
#include <QString>
#include <QStringList>
#include <optional>

namespace gl {
struct AccInfo;
}

namespace gl::books {

enum class PageStyle { Je = 0, SlJe = 1, WbJe = 2, SlWb = 3 };

// "金额式", "数量金额式", "外币金额式", "数量外币式".
QString pageStyleText(PageStyle s);
// The four texts in index order (the page-style combos list them so).
const QStringList& pageStyleTexts();
// A style from its text (trimmed); nothing for any other text.
std::optional<PageStyle> pageStyleFromText(const QString& text);
// Suffix of print format keys: "Je", "Sl", "Wb", "SlWb"; empty for a text that is no style.
QString pageStyleSuffix(const QString& styleText);
inline QString pageStyleSuffix(PageStyle s) { return pageStyleSuffix(pageStyleText(s)); }
inline int pageStyleIndex(PageStyle s) { return int(s); }
inline bool styleShowsQty(PageStyle s) { return s == PageStyle::SlJe || s == PageStyle::SlWb; }
inline bool styleShowsForeign(PageStyle s) { return s == PageStyle::WbJe || s == PageStyle::SlWb; }
// The styles an account's books may take, in index order: 金额式 always, the quantity styles
// with a unit, the foreign ones with a currency (数量外币式 with both).
QList<PageStyle> accountPageStyles(bool hasUnit, bool hasCurrency);
// Lines a plain-paper page of a ledger in the style holds, from the account set's settings;
// 30 when the setting is below least.
int styleLinesPerPage(const AccInfo& a, PageStyle s, int least = 3);

} // namespace gl::books
