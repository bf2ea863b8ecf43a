// Helpers shared by the components' tests: bytes written as hex digits, and how long a fuzz test runs.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

// "82a0" -> the two bytes 0x82 0xA0.
inline std::string Hex(std::string_view hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Seconds a fuzz test goes on after its fixed rounds: VESK_FUZZ_SECONDS, for sanitizer builds, or half
// a second.
inline double FuzzSeconds()
{
    const char* env = std::getenv("VESK_FUZZ_SECONDS");
    return env ? std::atof(env) : 0.5;
}
