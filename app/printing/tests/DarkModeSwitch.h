// Dark mode turned on and off through the recording system API, for tests whose files also see the
// editor's flag of the same name as the dark-mode layer's query (the two cannot meet in one file).
#pragma once

#include <memory>

class FakeSystemApi;

class DarkModeSwitch {
public:
    DarkModeSwitch();  // installs the recording system API
    ~DarkModeSwitch(); // and takes it out again, dark mode reset
    // The system's colour scheme and the app mode set; answers whether dark mode is now in force.
    bool Set(bool dark);

private:
    std::unique_ptr<FakeSystemApi> FApi;
};
