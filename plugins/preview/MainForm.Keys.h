// The preview window's keys (MainForm.Keys.cpp): the actions of the host's pane commands with the
// host's shortcuts, matched while the page has the focus.
#pragma once

#include "framework/Component.h"
#include "plugins/preview/MainForm.h"

#include <vector>

namespace vistel {

class TMainForm::TKeys {
public:
    // Makes the actions, reads the host's settings (dialog font, keys) and starts matching keys.
    explicit TKeys(TMainForm& form);
    ~TKeys();
    TKeys(const TKeys&) = delete;
    TKeys& operator=(const TKeys&) = delete;

    TActionList& ActionList() noexcept { return *FActionList; }

private:
    void ReadHostSettings();
    static LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam);
    static std::vector<TKeys*>& Forms();
    static HHOOK& Hook();

    TMainForm& FForm;
    TComponent FOwner;
    TActionList* FActionList; // owned by FOwner
};

} // namespace vistel
