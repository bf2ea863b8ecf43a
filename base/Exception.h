// The one base of the program's exceptions: a UTF-16 message that what() also gives as UTF-8.
#pragma once

#include "String.h"

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(String message) : FMessage(std::move(message)), FUtf8(StringToUtf8(FMessage)) {}
    const String& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    String FMessage;
    std::string FUtf8;
};
