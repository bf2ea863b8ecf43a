// TNotePad: the UI Automation side of the control - the provider answered through WM_GETOBJECT and
// the focus and selection events, all only while the view asks for them (IsUiaActive).
#include "editor/input/NotePad.h"

#include "editor/input/UIAutomation.h"

namespace {

// The object id with which UI Automation asks a window for its provider.
constexpr LPARAM UiaRootObjectId = -25;

} // namespace

void TNotePad::WMGetObject(TMessage& message)
{
    if (IsUiaActive() && static_cast<LONG>(message.LParam) == UiaRootObjectId) {
        message.Result = UiaReturnRawElementProvider(Handle(), message.WParam, message.LParam,
                                                     static_cast<IRawElementProviderSimple*>(&GetUiaProvider()));
        return;
    }
    TCustomControl::WndProc(message);
}

void TNotePad::UiaNotifyFocusChanged()
{
    if (IsUiaActive())
        GetUiaProvider().RaiseFocusChanged();
}

void TNotePad::UiaNotifySelectionChanged()
{
    if (IsUiaActive())
        GetUiaProvider().RaiseTextSelectionChanged();
}
