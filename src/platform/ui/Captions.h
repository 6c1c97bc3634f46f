#pragma once
// Captions of the message boxes most windows share, and the helper that names a widget.
#include <QString>

namespace gl {

inline const QString kMsgTitle = QStringLiteral("提示信息");
inline const QString kPzTitle = QStringLiteral("凭证");
inline const QString kTransferTitle = QStringLiteral("转账");

// Gives a widget its object name (what tests and saved layouts find it by) and returns it.
template <class W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
template <class W> W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

} // namespace gl
