#pragma once
// What a window keeps (or clears) over one way of filling it again: the thing is set, the
// window is filled again, and the check says what differs from what the window should keep
// or clear ("" when it holds).
#include <QString>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace gl::test {

struct Keep {
    const char* window;
    const char* thing;
    const char* way;
    std::function<void()> set;
    std::function<void()> again;
    std::function<QString()> check;
};

inline void check(const Keep& k)
{
    SCOPED_TRACE(std::string(k.window) + " / " + k.thing + " / " + k.way);
    k.set();
    k.again();
    EXPECT_EQ(k.check(), QString());
}

} // namespace gl::test
