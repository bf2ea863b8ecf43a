// TFormEvent around the window-state commands and sizes, unhooking in any order, and
// TApplicationHook on the application window.
#include "ControlsFixture.h"
#include "ui/controls/ApplicationHook.h"
#include "ui/controls/FormEvent.h"

namespace {

struct TPlainForm : TQuiet<::TForm> {
    using TQuiet<::TForm>::TQuiet;
};

const char* StateName(TWindowState state)
{
    // Any value other than the first two is reported as maximized.
    switch (state) {
    case TWindowState::wsNormal: return "normal";
    case TWindowState::wsMinimized: return "minimized";
    default: return "maximized";
    }
}

// Records every event of a TFormEvent as a line.
void RecordEvents(TFormEvent& events, std::vector<std::string>& log)
{
    // There are two makers because the events after a change also receive the previous state,
    // while those before it do not. Each handler keeps its own copy of the name and writes to the
    // caller's log, giving lines such as "restored from minimized".
    const auto changed = [&log](const char* name) {
        return [&log, name](TFormEvent&, TWindowState previous) { log.push_back(std::string(name) + " from " + StateName(previous)); };
    };
    const auto changing = [&log](const char* name) { return [&log, name](TFormEvent&) { log.push_back(name); }; };
    events.OnMinimized = changed("minimized");
    events.OnMaximized = changed("maximized");
    events.OnRestored = changed("restored");
    events.OnMinimizing = changing("minimizing");
    events.OnMaximizing = changing("maximizing");
    events.OnRestoring = changing("restoring");
}

} // namespace

TEST(FormEvent, CommandsFireBeforeAndSizesAfterTheForm)
{
    TComponent root(nullptr);
    auto* form = root.Make<TPlainForm>();
    form->SetBounds(0, 0, 200, 100);
    // WM_SYSCOMMAND is observed, not carried out: a hook below the component answers it.
    form->AddWindowProcHook([](TMessage& m, const std::function<void(TMessage&)>& next) {
        if (m.Msg != WM_SYSCOMMAND)
            next(m);
    });
    // Hooks added later run earlier. The component is therefore made after the hook that swallows
    // WM_SYSCOMMAND, and it sees the command before it stops there.
    auto* events = form->Make<TFormEvent>();
    ASSERT_EQ(events->HookForm(), form);
    std::vector<std::string> log;
    RecordEvents(*events, log);
    form->Show();
    Pump();
    // Showing the form sends sizes of its own, and whatever they logged is dropped here.
    log.clear();
    HWND wnd = form->Handle();

    // The rows depend on their order, because each "from" is the state left by the size before it:
    // the minimised size makes the next one "restored from minimized", and after that maximising
    // starts from normal. A row put in between can change what later rows expect.
    struct Case {
        const char* Name;
        UINT Msg;
        WPARAM WParam;
        std::vector<std::string> Expected;
    } cases[] = {
        {"minimise command", WM_SYSCOMMAND, SC_MINIMIZE, {"minimizing"}},
        {"its size", WM_SIZE, SIZE_MINIMIZED, {"minimized from normal"}},
        {"restore command", WM_SYSCOMMAND, SC_RESTORE, {"restoring"}},
        {"restored size", WM_SIZE, SIZE_RESTORED, {"restored from minimized"}},
        {"caption double-click maximise (low bits set)", WM_SYSCOMMAND, SC_MAXIMIZE | 2, {"maximizing"}},
        {"maximised size", WM_SIZE, SIZE_MAXIMIZED, {"maximized from normal"}},
        {"frame drag", WM_SIZE, SIZE_RESTORED, {"restored from maximized"}},
        {"another window maximised", WM_SIZE, SIZE_MAXHIDE, {}},
        {"move command", WM_SYSCOMMAND, SC_MOVE, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        ::SendMessageW(wnd, c.Msg, c.WParam, c.Msg == WM_SIZE ? MAKELPARAM(200, 100) : 0);
        // The whole list is compared, so an extra event fails the row just as a missing one does.
        EXPECT_EQ(log, c.Expected) << c.Name;
    }
    form->Hide();
}

TEST(FormEvent, OnlyTheFirstOnAFormHooksAndNonFormsStayInert)
{
    TComponent root(nullptr);
    auto* form = root.Make<TPlainForm>();
    auto* first = form->Make<TFormEvent>();
    auto* second = form->Make<TFormEvent>();
    // The owner decides which form is hooked. This one belongs to root, which is not a form, so it
    // has nothing to hook.
    auto* orphan = root.Make<TFormEvent>();
    EXPECT_EQ(first->HookForm(), form);
    EXPECT_EQ(second->HookForm(), nullptr);
    EXPECT_EQ(orphan->HookForm(), nullptr);
    std::vector<std::string> log;
    // The handlers go on the second component, so the empty log shows that its events stay silent
    // although the form does get a size.
    RecordEvents(*second, log);
    form->HandleNeeded();
    ::SendMessageW(form->Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));
    EXPECT_TRUE(log.empty());
}

TEST(FormEvent, FreedUnderAnotherHookLeavesNoCallIntoIt)
{
    TComponent root(nullptr);
    auto* form = root.Make<TPlainForm>();
    form->HandleNeeded();
    auto* events = form->Make<TFormEvent>();
    std::vector<std::string> log;
    RecordEvents(*events, log);
    // Another hook installed over it, which stays.
    int outerSeen = 0;
    // This hook lies above the component's, so freeing the component takes a link out of the
    // middle of the chain. The outer hook's next must then lead on to the form.
    form->AddWindowProcHook([&](TMessage& m, const std::function<void(TMessage&)>& next) {
        if (m.Msg == WM_SIZE)
            ++outerSeen;
        next(m);
    });
    ::SendMessageW(form->Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));
    EXPECT_EQ(log.size(), 1u);
    form->FreeComponent(events);
    ::SendMessageW(form->Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10));
    // One count comes from the size sent before the component was freed and one from the size
    // after it.
    EXPECT_EQ(outerSeen, 2) << "the outer hook still runs";
    EXPECT_EQ(form->WindowState(), TWindowState::wsNormal) << "and the form still gets its messages";
    EXPECT_EQ(log.size(), 1u);

    // Freed from inside its own handler, while the message is still inside the chain (the command
    // itself answered below it, not carried out).
    form->AddWindowProcHook([](TMessage& m, const std::function<void(TMessage&)>& next) {
        if (m.Msg != WM_SYSCOMMAND)
            next(m);
    });
    // Made after the swallowing hook, the new component lies above it, so OnMinimizing still runs
    // for a command that goes no further.
    auto* again = form->Make<TFormEvent>();
    // The component is gone when this handler returns, yet the same message still has to travel
    // down the chain. Nothing after the handler call may touch the component.
    again->OnMinimizing = [&](TFormEvent& self) { form->FreeComponent(&self); };
    again->OnMinimized = [&](TFormEvent&, TWindowState) { log.push_back("never"); };
    ::SendMessageW(form->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ::SendMessageW(form->Handle(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    // The form can only know this state from the WM_SIZE sent last, so the chain still reaches it
    // after the component freed itself.
    EXPECT_EQ(form->WindowState(), TWindowState::wsMinimized);
}

TEST(ApplicationHook, ItemsSeeTheApplicationWindowsMessagesInOrderUntilOneHandlesIt)
{
    TComponent root(nullptr);
    auto* hook = root.Make<TApplicationHook>();
    std::vector<std::string> log;
    // Messages from WM_APP up are left to the application, so the system sends none of them by
    // itself. The handlers filter on this one because the window may receive others meanwhile.
    const UINT probe = WM_APP + 77;
    THookItem* first = hook->Items().AddItem();
    THookItem* second = hook->Items().AddItem();
    THookItem* third = hook->Items().AddItem();
    first->OnMessage = [&](TApplicationHook& sender, TMessage& m, bool&) {
        if (m.Msg == probe)
            log.push_back(&sender == hook ? "first, sender is the component" : "first, wrong sender");
    };
    // Setting handled ends the round, so the third item is not asked, and Result becomes what
    // SendMessageW returns. The first item leaves handled alone, which lets the message go on to
    // this one.
    second->OnMessage = [&](TApplicationHook&, TMessage& m, bool& handled) {
        if (m.Msg == probe) {
            log.push_back("second handles");
            m.Result = 42;
            handled = true;
        }
    };
    third->OnMessage = [&](TApplicationHook&, TMessage& m, bool&) {
        if (m.Msg == probe)
            log.push_back("third");
    };
    HWND app = Application().Handle();
    // The window answers an unknown message with 0, so a 42 further down can only come from the
    // second item.
    EXPECT_EQ(::SendMessageW(app, probe, 0, 0), 0) << "nothing hooked yet";
    EXPECT_TRUE(log.empty());
    hook->Hook();
    EXPECT_EQ(::SendMessageW(app, probe, 0, 0), 42);
    EXPECT_EQ(log, (std::vector<std::string>{"first, sender is the component", "second handles"}));
    hook->Unhook();
    // Unhooking twice is allowed, and the probe that follows must still reach the window without
    // passing any item.
    hook->Unhook();
    log.clear();
    ::SendMessageW(app, probe, 0, 0);
    EXPECT_TRUE(log.empty());

    // Copies of the items carry their handlers; the component's end removes its hooks.
    auto* copy = root.Make<TApplicationHook>();
    // The copied first handler still compares its sender with hook and not with copy, so from here
    // on the results are checked and not the log.
    copy->SetItems(hook->Items());
    ASSERT_EQ(copy->Items().Count(), 3);
    copy->Hook();
    EXPECT_EQ(::SendMessageW(app, probe, 0, 0), 42);
    // The copy is freed while still hooked, without a call to Unhook. Its destruction has to take
    // the hook off, or the next message would run into freed items.
    root.FreeComponent(copy);
    EXPECT_EQ(::SendMessageW(app, probe, 0, 0), 0);
}
