#pragma once
#include <QString>
#include <stdexcept>

namespace gl {

// A failed database call: number and description are what message boxes show.
class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& description, const QString& sql = {})
        : std::runtime_error(description.toStdString()), number_(number), description_(description), sql_(sql) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& sql() const { return sql_; }

private:
    int number_;
    QString description_;
    QString sql_;
};

// The text a message box shows for a failed call: a database error's description, else the
// exception's own text.
inline QString dbText(const std::exception& e)
{
    const auto* d = dynamic_cast<const DbError*>(&e);
    return d ? d->description() : QString::fromUtf8(e.what());
}

} // namespace gl
