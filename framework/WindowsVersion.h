// The version of the running system, for behaviour that differs between Windows releases.
#pragma once

#include <cstdint>

// The version of the running system as its kernel reports it (GetVersionEx reports what the manifest
// allows); zeros when it cannot be read.
struct TWindowsVersion {
    uint32_t Major = 0, Minor = 0, Build = 0;
};
TWindowsVersion RealWindowsVersion() noexcept;

// Windows 10 with a build above 19040 (version 2004), where the caret indicator follows the caret
// that UI Automation reports.
bool IsWindows10Version2004OrLater() noexcept;
