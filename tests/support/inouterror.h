// Test support: a statement that must end in an I/O error, in place of a try/catch block.
#pragma once

#include "platform/ioerror.h"

#include <gtest/gtest.h>

#include <functional>
#include <source_location>
#include <string>

namespace testsupport {

// Runs `statement`, which must raise EInOutError with `code`; anything else is a failure at
// the caller's line. Returns the error's message, so that a test can check it too.
inline std::string ExpectInOutError(int code, const std::function<void()>& statement,
                                    std::source_location where = std::source_location::current())
{
    try {
        statement();
    } catch (const platform::EInOutError& error) {
        if (error.ErrorCode() != code)
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
                << "EInOutError " << error.ErrorCode() << " (" << error.Message() << "), expected code " << code;
        return error.Message();
    }
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no EInOutError, expected code " << code;
    return {};
}

}  // namespace testsupport
