// The system's input method manager behind TImm, and the manager in use.
#include "engine/input/Imm.h"

namespace {

TImm SystemImm;
TImm* CurrentImm = &SystemImm;

} // namespace

String ImeDescription;

String TImm::Description(HKL layout)
{
    wchar_t buffer[261] = {};
    const UINT length = ::ImmGetDescriptionW(layout, buffer, 260);
    return FromWStr(buffer).substr(0, length);
}

void TImm::SystemVersion(DWORD& major, DWORD& minor)
{
    // Without a manifest Windows 8.1 and later report 6.2 here, which is all the rules tell apart.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!::GetVersionExW(&info)) {
        info.dwMajorVersion = 6;
        info.dwMinorVersion = 1;
    }
    major = info.dwMajorVersion;
    minor = info.dwMinorVersion;
}

TImm& Imm() { return *CurrentImm; }

void SetImm(TImm* imm) { CurrentImm = imm ? imm : &SystemImm; }
