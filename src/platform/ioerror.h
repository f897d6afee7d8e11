// Failures of the platform: the exception family, the I/O error with its code, and the
// pending I/O code that text-file operations leave for the I/O check.
#pragma once

#include <exception>
#include <string>

namespace platform {

// Root of the exception family. Every failure the program shows is one of these.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : m_message(std::move(message)) {}

    const std::string& Message() const { return m_message; }
    virtual const char* ClassName() const { return "Exception"; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

class EInOutError : public Exception {
public:
    explicit EInOutError(int code);

    int ErrorCode() const { return m_code; }
    const char* ClassName() const override { return "EInOutError"; }

private:
    int m_code;
};

// What the platform raises when memory for a text runs out.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception("Mémoire insuffisante") {}
    const char* ClassName() const override { return "EOutOfMemory"; }
};

// The French message for an I/O code; codes without a text of their own get "Erreur E/S <code>".
std::string InOutMessage(int code);

// The pending I/O code of the calling thread, 0 when nothing is pending.
int InOutResult();
// A failing operation records its code here; a later failure replaces an earlier one.
void SetInOutResult(int code);

// The I/O check that ends every text-file statement: takes the pending code, clears it and
// raises EInOutError when it was not 0.
void InOutCheck();

// What the program shows of a failure that reached its top: the class name, the message and,
// for an I/O error, the code (0 otherwise).
struct FailureReport {
    std::string className;
    std::string message;
    int code = 0;
};

// Describes the exception being handled; call it only inside a catch block. std::bad_alloc is
// the platform's EOutOfMemory, so a text that cannot grow is shown like any other failure.
FailureReport DescribeCurrentFailure();

}  // namespace platform
