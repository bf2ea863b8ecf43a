// The system's input method manager behind TImm, and the manager in use.
#include "editor/input/Imm.h"
#include "framework/WindowsVersion.h"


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
    const TWindowsVersion version = RealWindowsVersion();
    // Unreadable: taken as Windows 7, the version Wine reports by default.
    major = version.Major != 0 ? version.Major : 6;
    minor = version.Major != 0 ? version.Minor : 1;
}

TImm& Imm() { return *CurrentImm; }

void SetImm(TImm* imm) { CurrentImm = imm ? imm : &SystemImm; }
