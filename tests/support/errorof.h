// The message of the exception of type E that f raises, or "" when it raises none; for tests
// that compare the class library's and the document's error texts.
#pragma once

#include <functional>
#include <string>

#include "sysutils.h"

template <class E>
std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message;
    }
    return "";
}
