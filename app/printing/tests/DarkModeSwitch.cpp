// Dark mode on and off through the recording system API.
#include "DarkModeSwitch.h"

#include "ui/controls/DarkMode.h"
#include "ui/controls/tests/FakeSystemApi.h"

DarkModeSwitch::DarkModeSwitch() : FApi(std::make_unique<FakeSystemApi>()) {}

DarkModeSwitch::~DarkModeSwitch() = default;

bool DarkModeSwitch::Set(bool dark)
{
    if (DarkModeRefCount() == 0 && !InitDarkMode())
        return false;
    FakeSystemApi::SystemDark = dark;
    ForceAppDarkMode(dark);
    return DarkModeActive() == dark;
}
