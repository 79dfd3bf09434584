#pragma once
// The message of the error an action raises, for tests that check the texts of errors.
#include "platform/os/SysUtils.h"

#include <functional>

// The message of the E (or descendant) the action raises; "<no error>" when it raises none.
template <typename E = Exception> String ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    }
    return "<no error>";
}
