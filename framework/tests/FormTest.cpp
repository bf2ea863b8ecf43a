// Forms through real messages: modal results from buttons, Enter and Escape, the close query, the
// deferred release, DPI changes, alignment, parents and owners, placement; application events.
#include "FormFixture.h"

#include "framework/ApplicationEvents.h"
#include "framework/Button.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"

#include <cwchar>
#include <memory>

namespace {

// A dialog with three buttons and a key probe, shared by the modal and release tests. RunModal and
// WndProc form a pair: RunModal starts timer 77 on the form's window, and WndProc turns that
// timer's message into the modal result -1. A stuck loop therefore fails the caller's comparison.
struct TDialog : TQuietForm {
    // destroyed may be nullptr. Otherwise the destructor writes through it, so the bool must
    // outlive the form; the tests declare it outside the form's lifetime and read it after the
    // form has gone.
    explicit TDialog(TComponent* owner, bool* destroyed = nullptr) : TQuietForm(owner), Destroyed(destroyed)
    {
        SetBorderStyle(TFormBorderStyle::bsNone);
        SetBounds(100, 100, 300, 120);
        // The three buttons are 80 wide at left 10, 100 and 190, which leaves gaps of 10 and ends
        // at 270 inside the form's 300.
        Ok = MakeButton(u"OK", mrOk, 10);
        Ok->SetDefault(true);
        Cancel = MakeButton(u"キャンセル", mrCancel, 100);
        Cancel->SetCancel(true);
        Custom = MakeButton(u"Other", 100, 190);
        // The focus sits in a control that leaves Enter and Escape to the form, as an edit does.
        Field = Make<TKeyProbe>();
        Field->SetParent(this);
        SetActiveControl(Field);
    }
    ~TDialog() override
    {
        if (Destroyed)
            *Destroyed = true;
    }
    // Make gives the dialog ownership, so the returned pointer must not be deleted. Caption,
    // result and bounds are set before SetParent places the button on the form.
    TButton* MakeButton(const String& caption, TModalResult result, int left)
    {
        auto* b = Make<TButton>();
        b->SetCaption(caption);
        b->ModalResult = result;
        b->SetBounds(left, 80, 80, 25);
        b->SetParent(this);
        return b;
    }
    // A modal loop that something fails to end would hang the test program: end it after 5 s.
    TModalResult RunModal()
    {
        // The timer belongs to a window, so the handle must exist before SetTimer; WM_TIMER then
        // arrives at this form's own WndProc with 77 in WParam.
        HandleNeeded();
        const UINT_PTR guard = ::SetTimer(Handle(), 77, 5000, nullptr);
        const TModalResult result = ShowModal();
        ::KillTimer(Handle(), guard);
        return result;
    }
    void WndProc(TMessage& message) override
    {
        // -1 differs from the results the tests expect, 100 and mrCancel, so a run ended by the
        // guard shows up as a failed comparison. The message still goes on to the base class.
        if (message.Msg == WM_TIMER && message.WParam == 77)
            SetModalResult(-1);
        TQuietForm::WndProc(message);
    }

    bool* Destroyed;
    TButton *Ok, *Cancel, *Custom;
    TKeyProbe* Field;
};

// Each modal run costs Wine two seconds when the activated window goes: few runs, each telling.
TEST(ModalFormTest, ButtonsEnterAndEscapeEndTheModalLoopWithTheirResults)
{
    // A second top-level window, there to show that the modal form disables the others and enables
    // them again afterwards.
    TQuietForm main(nullptr);
    main.SetBounds(0, 0, 200, 100);
    main.Show();
    TDialog dialog(nullptr);
    bool disabledDuring = false;
    // The state has to be sampled during the run, since main is enabled again by the time RunModal
    // returns. The handler holds references to locals and is cleared after this first run.
    dialog.OnShow = [&](TForm&) { disabledDuring = !::IsWindowEnabled(main.Handle()); };
    ::PostMessageW(dialog.Custom->Handle(), BM_CLICK, 0, 0);
    // The click was posted, not sent, so it waits in the queue until the modal loop fetches it.
    // Sent, it would have been handled before ShowModal began.
    EXPECT_EQ(dialog.RunModal(), 100) << "a button with a custom result";
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(Application().ModalLevel(), 0);
    EXPECT_TRUE(disabledDuring) << "other windows wait while the modal form shows";
    EXPECT_TRUE(::IsWindowEnabled(main.Handle()));
    dialog.OnShow = nullptr;

    // Enter goes to the default button, switched while the form exists.
    dialog.SetActiveControl(dialog.Field);
    dialog.Ok->SetDefault(false);
    dialog.Custom->SetDefault(true);
    // The low four bits of a button's style hold its type. The window already exists here, so
    // SetDefault has to change the live style and not just a field used at creation.
    EXPECT_EQ(::GetWindowLongW(dialog.Custom->Handle(), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
    EXPECT_EQ(dialog.DefaultButton(), dialog.Custom);
    ::PostMessageW(dialog.Field->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(dialog.RunModal(), 100);

    dialog.SetActiveControl(dialog.Field);
    ::PostMessageW(dialog.Field->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(dialog.RunModal(), mrCancel) << "Escape presses the cancel button";
    // TKeyProbe records WM_KEYDOWN at the top of its WndProc, so an empty list means that neither
    // Enter nor Escape got that far.
    EXPECT_TRUE(dialog.Field->Keys.empty()) << "the field never saw the keys the buttons took";
}

TEST(ModalFormTest, ACloseQueryThatRefusesKeepsTheForm)
{
    TDialog dialog(nullptr);
    int asked = 0;
    // Counting the calls gives a refusal first and consent afterwards: WM_CLOSE makes asked 1 and
    // is refused, then the click on Custom makes it 2 and is allowed.
    dialog.OnCloseQuery = [&](TForm&, bool& canClose) { canClose = ++asked >= 2; };
    std::vector<TCloseAction> closes;
    dialog.OnClose = [&](TForm&, TCloseAction& action) { closes.push_back(action); };
    // Closing asks the query too; a refusal keeps the modal loop going.
    ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
    ::PostMessageW(dialog.Custom->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(dialog.RunModal(), 100) << "the first answer kept the form up, the second let it go";
    EXPECT_EQ(asked, 2);
    // One entry shows that OnClose is not called for the refused attempt. Its value is the action
    // the form proposes before a handler changes it.
    EXPECT_EQ(closes, std::vector<TCloseAction>{TCloseAction::caHide});

    // A modeless form: refused, it stays; allowed, the close action decides.
    TQuietForm form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    form.Show();
    // The handler reads allow by reference, so the same handler refuses the first close and
    // permits the later ones. The two gates are then tested separately: the query first, then the
    // close action.
    bool allow = false;
    form.OnCloseQuery = [&](TForm&, bool& canClose) { canClose = allow; };
    ::SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(::IsWindowVisible(form.Handle()));
    allow = true;
    form.OnClose = [](TForm&, TCloseAction& action) { action = TCloseAction::caNone; };
    form.Close();
    EXPECT_TRUE(form.Visible()) << "caNone keeps it";
    form.OnClose = nullptr;
    form.Close();
    EXPECT_FALSE(::IsWindowVisible(form.Handle())) << "the default action hides";
}

TEST(ReleaseTest, AReleasedFormIsFreedAfterTheCurrentMessage)
{
    // A plain component as owner makes the freeing visible from outside: its count must fall to 0
    // once the form is gone, with no stale entry left behind.
    TComponent owner(nullptr);
    bool destroyed = false;
    auto* dialog = CreateForm<TDialog>(&owner, &destroyed);
    int destroyEvents = 0;
    dialog->OnDestroy = [&](TForm&) { ++destroyEvents; };
    bool aliveAfterRelease = false;
    // The handler uses its own button after Release to show that the button still exists.
    // destroyed is tested first, so the caption is not read if the form has already gone.
    dialog->Ok->OnClick = [&](TButton& sender) {
        GetParentForm(&sender)->Release();
        aliveAfterRelease = !destroyed && sender.Caption() == u"OK";
    };
    dialog->Show();
    ::SendMessageW(dialog->Ok->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(aliveAfterRelease);
    // SendMessageW has returned, so the click is completely handled, yet the form is still there:
    // the release waits for the message loop, which ProcessMessages runs next.
    EXPECT_FALSE(destroyed) << "nothing is freed inside the message that asked";
    Application().ProcessMessages();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(destroyEvents, 1);
    EXPECT_EQ(owner.ComponentCount(), 0);

    // caFree from a close query goes the same way.
    destroyed = false;
    dialog = CreateForm<TDialog>(&owner, &destroyed);
    dialog->OnClose = [](TForm&, TCloseAction& action) { action = TCloseAction::caFree; };
    dialog->Show();
    dialog->Close();
    EXPECT_FALSE(destroyed);
    Application().ProcessMessages();
    EXPECT_TRUE(destroyed);
}

// A handler of the form closes it (or finds its close already queued) and then lets the queued
// messages run, as a long command does for its progress: the form must outlive the handler, which goes
// on using it and the control it runs for, and go right after.
TEST(ReleaseTest, AFormClosedUnderItsOwnHandlerGoesOnlyOnceTheHandlerIsDone)
{
    struct Case {
        const char* Name;
        bool HandlerCloses; // else the close was queued before the handler started
        // Starts the handler through the form's messages.
        void (*Run)(TDialog& dialog, TMenuItem& item);
    };
    // The cases differ in how deep the handler sits: directly under a sent WM_COMMAND, under the
    // button's own mouse message, and under a key message fetched by the loop. In the last one the
    // default button is Ok, which is why Ok gets the handler as well.
    const Case cases[] = {
        {"a menu command with the close queued before it", false,
         [](TDialog& dialog, TMenuItem& item) {
             ::PostMessageW(dialog.Handle(), WM_CLOSE, 0, 0);
             ::SendMessageW(dialog.Handle(), WM_COMMAND, item.Command(), 0);
         }},
        // The button's own mouse message is still being handled after its click (the crash of find in
        // files with "close when done").
        {"a button's click that closes", true,
         [](TDialog& dialog, TMenuItem&) { ::SendMessageW(dialog.Custom->Handle(), BM_CLICK, 0, 0); }},
        {"Enter on the default button, through the key routing", true,
         [](TDialog& dialog, TMenuItem&) {
             // The key is posted to the field, so the field is made active to match.
             // ProcessMessages then fetches the key, and the handler calls ProcessMessages again
             // from inside that call.
             dialog.SetActiveControl(dialog.Field);
             ::PostMessageW(dialog.Field->Handle(), WM_KEYDOWN, VK_RETURN, 0);
             Application().ProcessMessages();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Owner, flag and dialog are made afresh for each case, so a form left over from one case
        // cannot affect the count or the flag of the next.
        TComponent owner(nullptr);
        bool destroyed = false;
        auto* dialog = CreateForm<TDialog>(&owner, &destroyed);
        dialog->OnClose = [](TForm&, TCloseAction& action) { action = TCloseAction::caFree; };
        auto* item = dialog->Make<TMenuItem>();
        int handled = 0;
        bool aliveThroughout = true;
        // One body serves the menu item and both buttons, taking the sender as their common base.
        // The nested ProcessMessages is the critical step: it runs the queued close or release
        // while the message that started the handler is still unfinished.
        auto handler = [&](TComponent& sender) {
            ++handled;
            if (c.HandlerCloses)
                dialog->Close();
            Application().ProcessMessages();
            // Once false, the value stays false. The sender is touched only if the form still
            // exists, so a premature free is reported by the checks below and not by a write to
            // freed memory.
            aliveThroughout = aliveThroughout && !destroyed;
            if (!destroyed)
                sender.Tag = 1; // the handler goes on with its control
        };
        item->OnClick = [&](TMenuItem& sender) { handler(sender); };
        dialog->Custom->OnClick = [&](TButton& sender) { handler(sender); };
        dialog->Ok->OnClick = [&](TButton& sender) { handler(sender); };
        bool aliveAfterClick = true;
        // This matters for the click case, where the button's mouse-up handling follows the nested
        // message loop. The other two cases do not click Custom, so the flag keeps its initial
        // true.
        dialog->Custom->OnMouseUp = [&](TWinControl&, TMouseButton, TShiftState, int, int) {
            aliveAfterClick = !destroyed;
        };
        dialog->Show();
        c.Run(*dialog, *item);
        // Exactly one call rules out two mistakes: a Run that never reached the handler, which
        // would make the later checks pass for nothing, and a nested loop that started the handler
        // again.
        EXPECT_EQ(handled, 1);
        EXPECT_TRUE(aliveThroughout) << "freed while its handler ran";
        EXPECT_TRUE(aliveAfterClick) << "freed under the button's own message";
        // There is no check that the form still exists when Run returns, because the release may
        // be carried out as soon as the handler has finished. After this call it must be gone in
        // all cases.
        Application().ProcessMessages();
        EXPECT_TRUE(destroyed) << "freed once the handler was done";
        EXPECT_EQ(owner.ComponentCount(), 0);
    }
}

TEST(FormCreationTest, OnCreateRunsOnceTheFormIsCompleteAndOnDestroyBeforeItGoes)
{
    TComponent owner(nullptr);
    std::vector<std::string> events;
    // Value tells when the events run. It starts at 0 and becomes 7 in the last statement of the
    // constructor, so "create:7" means the constructor had finished. "destroy:7" means OnDestroy
    // ran while the members of the derived class were still alive.
    struct TLogged : TQuietForm {
        TLogged(TComponent* owner, std::vector<std::string>& log) : TQuietForm(owner), Log(log)
        {
            OnCreate = [this](TForm&) { Log.push_back("create:" + std::to_string(Value)); };
            OnDestroy = [this](TForm&) { Log.push_back("destroy:" + std::to_string(Value)); };
            Value = 7;
        }
        std::vector<std::string>& Log;
        int Value = 0;
    };
    auto* form = CreateForm<TLogged>(&owner, events);
    owner.FreeComponent(form);
    EXPECT_EQ(events, (std::vector<std::string>{"create:7", "destroy:7"}));
}

TEST(DpiTest, AMoveFrom96To144DpiScalesChildBoundsAndFontsByThreeHalves)
{
    TQuietForm form(nullptr);
    // Fixes the starting density, so the factor is 144 / 96 = 1.5 whatever the monitor of the test
    // machine reports.
    form.SetPixelsPerInch(96);
    form.SetBounds(0, 0, 400, 300);
    form.Font().SetHeight(-12);
    auto* child = form.Make<TKeyProbe>();
    child->SetParent(&form);
    child->SetBounds(10, 20, 101, 40);
    // A control nested in another shows that scaling reaches deeper levels and is applied once
    // there: 30 becomes 45, where scaling twice would give about 67.
    auto* inner = form.Make<TKeyProbe>();
    inner->SetParent(child);
    inner->SetBounds(2, 4, 30, 10);
    form.Show();
    std::vector<std::pair<int, int>> before, after;
    form.OnBeforeMonitorDpiChanged = [&](TForm& f, int o, int n) {
        before.emplace_back(o, n);
        EXPECT_EQ(f.PixelsPerInch(), 96) << "before: nothing scaled yet";
    };
    form.OnAfterMonitorDpiChanged = [&](TForm&, int o, int n) { after.emplace_back(o, n); };
    // The new rectangle comes with the message: 600 by 450 is the form's 400 by 300 times 1.5.
    RECT suggested{0, 0, 600, 450};
    ::SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(before, (std::vector<std::pair<int, int>>{{96, 144}}));
    EXPECT_EQ(after, (std::vector<std::pair<int, int>>{{96, 144}}));
    EXPECT_EQ(child->BoundsRect(), (TRect{15, 30, 15 + 152, 30 + 60})) << "101 * 3 / 2 rounds to 152 as MulDiv does";
    EXPECT_EQ(inner->BoundsRect(), (TRect{3, 6, 3 + 45, 6 + 15}));
    // GetWindowRect answers in screen coordinates, so the corners are mapped to the form's client
    // area, the system that BoundsRect uses for a child.
    RECT r{};
    ::GetWindowRect(child->Handle(), &r);
    ::MapWindowPoints(HWND_DESKTOP, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.right - r.left, 152) << "the window moved, not only the fields";
    EXPECT_EQ(form.Font().Height(), -18);
    EXPECT_EQ(form.PixelsPerInch(), 144);
    EXPECT_EQ(form.Width(), 600) << "the form takes the suggested rectangle";
}

TEST(AlignTest, AlignedControlsShareTheClientAreaAndFollowResizing)
{
    TQuietForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    // The alignment is set before the parent, so the control is already aligned when it joins the
    // form. The size along the edge is a dummy: the top control asks for width 10 and gets the
    // full client width, keeping its height of 20.
    auto make = [&](TAlign align, int w, int h) {
        auto* c = form.Make<TKeyProbe>();
        c->SetBounds(0, 0, w, h);
        c->SetAlign(align);
        c->SetParent(&form);
        return c;
    };
    TKeyProbe* top = make(TAlign::alTop, 10, 20);
    TKeyProbe* bottom = make(TAlign::alBottom, 10, 30);
    TKeyProbe* left = make(TAlign::alLeft, 40, 10);
    TKeyProbe* client = make(TAlign::alClient, 1, 1);
    const TRect c = form.ClientRect();
    EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, c.Right, 20}));
    EXPECT_EQ(bottom->BoundsRect(), (TRect{0, c.Bottom - 30, c.Right, c.Bottom}));
    // Top and bottom take the full width first, and left gets the height that remains between
    // them. The client control then fills what is left, from x = 40 and y = 20.
    EXPECT_EQ(left->BoundsRect(), (TRect{0, 20, 40, c.Bottom - 30}));
    EXPECT_EQ(client->BoundsRect(), (TRect{40, 20, c.Right, c.Bottom - 30}));
    form.SetBounds(0, 0, 400, 260);
    const TRect d = form.ClientRect();
    EXPECT_EQ(client->BoundsRect(), (TRect{40, 20, d.Right, d.Bottom - 30}));
    top->SetVisible(false);
    EXPECT_EQ(left->Top(), 0) << "a hidden control gives its side back";
}

TEST(ParentTest, AFormParentedInsideAnotherControlMovesBetweenWindowsAndBackToTheTop)
{
    TQuietForm first(nullptr), second(nullptr);
    for (TQuietForm* f : {&first, &second}) {
        f->SetBounds(0, 0, 300, 200);
        f->Show();
    }
    // Declared after both forms, so it is destroyed before them and frees doc while the windows
    // doc was placed in still exist.
    TComponent owner(nullptr);
    auto* doc = CreateForm<TQuietForm>(&owner);
    doc->SetBorderStyle(TFormBorderStyle::bsNone);
    doc->SetAlign(TAlign::alClient);
    doc->SetParent(&first);
    doc->Show();
    EXPECT_EQ(::GetParent(doc->Handle()), first.Handle());
    EXPECT_TRUE(::GetWindowLongW(doc->Handle(), GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(doc->Width(), first.ClientWidth()) << "aligned to fill its parent";
    EXPECT_EQ(doc->Owner(), &owner) << "the owner stays whatever the parent";

    // The handle is remembered because the checks below are about window identity: a change of
    // parent must not recreate the window.
    const HWND wnd = doc->Handle();
    doc->SetParent(&second);
    EXPECT_EQ(doc->Handle(), wnd) << "the same window moves";
    EXPECT_EQ(::GetParent(wnd), second.Handle());
    EXPECT_EQ(first.ControlCount(), 0);

    doc->SetParent(nullptr);
    EXPECT_FALSE(::GetWindowLongW(wnd, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(::GetParent(wnd), nullptr);
}

TEST(PositionTest, ADialogCentresOnItsOwnerInsideTheWorkArea)
{
    TQuietForm ownerForm(nullptr);
    ownerForm.SetBounds(100, 100, 400, 300);
    ownerForm.Show();
    auto* dialog = CreateForm<TQuietForm>(&ownerForm);
    dialog->SetBounds(0, 0, 200, 100);
    dialog->SetPosition(TPosition::poOwnerFormCenter);
    dialog->Show();
    // The owner form spans 100 to 500 and 100 to 400, so its centre is (300, 250). A dialog of 200
    // by 100 around that point runs from (200, 200) to (400, 300).
    EXPECT_EQ(dialog->BoundsRect(), (TRect{200, 200, 400, 300}));
    EXPECT_EQ(::GetWindow(dialog->Handle(), GW_OWNER), ownerForm.Handle()) << "owned by the owner form's window";

    const TRect area = Screen().WorkAreaRect();
    // The owner form now hangs over the lower right corner and its centre lies 100 beyond both
    // edges. Plain centring would put the dialog's left edge at area.Right, wholly outside, so
    // both directions need clamping.
    ownerForm.SetBounds(area.Right - 100, area.Bottom - 50, 400, 300);
    auto* late = CreateForm<TQuietForm>(&ownerForm);
    late->SetBounds(0, 0, 200, 100);
    late->SetPosition(TPosition::poOwnerFormCenter);
    late->Show();
    EXPECT_EQ(late->BoundsRect(), (TRect{area.Right - 200, area.Bottom - 100, area.Right, area.Bottom}))
        << "clamped to the work area";
}

TEST(FormStateTest, BorderStylesConstraintsAndWindowState)
{
    TQuietForm form(nullptr);
    form.SetBounds(10, 10, 300, 200);
    form.Constraints.MinWidth = 250;
    form.Constraints.MaxHeight = 220;
    form.Show();
    MINMAXINFO info{};
    ::SendMessageW(form.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 250);
    EXPECT_EQ(info.ptMaxTrackSize.y, 220);

    // A plain TForm is needed here: TQuietForm strips the WS_OVERLAPPEDWINDOW bits, caption and
    // thick frame among them, which are the ones under test. HandleNeeded creates the window
    // without a call to Show.
    TForm plain(nullptr);
    plain.SetBorderStyle(TFormBorderStyle::bsDialog);
    plain.SetBorderIcons(BorderIcon::biSystemMenu);
    plain.HandleNeeded();
    const auto style = ::GetWindowLongW(plain.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(::GetWindowLongW(plain.Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    plain.SetBorderStyle(TFormBorderStyle::bsSizeable);
    EXPECT_TRUE(::GetWindowLongW(plain.Handle(), GWL_STYLE) & WS_THICKFRAME) << "changed on the living window";

    form.SetWindowState(TWindowState::wsMaximized);
    EXPECT_TRUE(::IsZoomed(form.Handle()));
    // The bounds set at the start, 10, 10, 300, 200, written as edges: 10 + 300 = 310 and 10 + 200
    // = 210.
    EXPECT_EQ(form.NormalBounds(), (TRect{10, 10, 310, 210})) << "the normal bounds survive";
    form.SetWindowState(TWindowState::wsNormal);
    EXPECT_EQ(form.WindowState(), TWindowState::wsNormal);
}

TEST(ApplicationEventsTest, SeveralListenersHearIdleMessagesAndExceptions)
{
    TComponent owner(nullptr);
    auto* one = owner.Make<TApplicationEvents>();
    auto* two = owner.Make<TApplicationEvents>();
    int idles = 0;
    std::vector<String> reports;
    for (TApplicationEvents* e : {one, two}) {
        e->OnIdle = [&](bool&) { ++idles; };
        e->OnException = [&](std::exception_ptr, const String& message) { reports.push_back(message); };
    }
    Application().Idle();
    EXPECT_EQ(idles, 2);
    // make_exception_ptr wraps the exception without throwing it, so the application's handler is
    // reached directly. Both listeners must receive the text.
    Application().HandleException(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(reports, (std::vector<String>{u"boom", u"boom"}));

    // OnMessage with Handled keeps a message from its window.
    TQuietForm form(nullptr);
    form.HandleNeeded();
    int seen = 0;
    // The handler sees the messages the loop fetches, so the test posts its message; one that is
    // sent goes straight to the window procedure. The number is compared first so that other
    // messages pass unhandled.
    one->OnMessage = [&](MSG& msg, bool& handled) {
        if (msg.message == WM_APP + 5) {
            ++seen;
            handled = true;
        }
    };
    ::PostMessageW(form.Handle(), WM_APP + 5, 0, 0);
    Application().ProcessMessages();
    EXPECT_EQ(seen, 1);
    owner.FreeComponent(two);
    Application().Idle();
    // One more Idle raises the count from 2 to 3. It would be 4 if the freed listener were still
    // called.
    EXPECT_EQ(idles, 3) << "a freed listener hears nothing";
}

TEST(ApplicationHookTest, HooksSeeTheApplicationWindowsMessagesFirst)
{
    // Returning true ends the handling, and m.Result becomes the return value of SendMessageW;
    // false lets the message go on. The id is kept because the application outlives the test, and
    // so would a hook that is not removed.
    const int id = Application().HookMainWindow([](TMessage& m) {
        if (m.Msg != 0x800)
            return false;
        m.Result = 42;
        return true;
    });
    EXPECT_EQ(::SendMessageW(Application().Handle(), 0x800, 0, 0), 42);
    Application().UnhookMainWindow(id);
    EXPECT_EQ(::SendMessageW(Application().Handle(), 0x800, 0, 0), 0);
    wchar_t title[32] = {};
    ::GetWindowTextW(Application().Handle(), title, 32);
    EXPECT_EQ(FromWStr(title), u"Vesk");
}

// A close request that another program sends to each of ours (taskkill without /f) leaves the hidden
// application window: the calls of other threads and the plug-ins' messages still reach it.
TEST(ApplicationHookTest, ACloseSentToTheHiddenWindowLeavesIt)
{
    const HWND window = Application().Handle();
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    Application().ProcessMessages();
    // An assertion that stops the test, since the rest sends messages to this window. The hook
    // that follows shows more than IsWindow can: the window still passes its messages to the
    // application.
    ASSERT_TRUE(::IsWindow(window)) << "the close destroyed it";
    const int id = Application().HookMainWindow([](TMessage& m) {
        if (m.Msg != 0x801)
            return false;
        m.Result = 7;
        return true;
    });
    EXPECT_EQ(::SendMessageW(window, 0x801, 0, 0), 7);
    Application().UnhookMainWindow(id);
}

TEST(HintTest, ThePointerOverAControlGivesItsLongHintThenItsShortTip)
{
    TQuietForm form(nullptr);
    form.SetBounds(300, 300, 200, 100);
    form.Show();
    auto* probe = form.Make<TKeyProbe>();
    probe->SetParent(&form);
    probe->SetBounds(10, 10, 80, 40);
    // The bar separates the two parts: the short tip before it, the long hint after it.
    probe->Hint = u"短い|長いヒント";
    probe->ShowHint = true;
    int hints = 0;
    Application().OnHint = [&] { ++hints; };
    String shown;
    TControl* shownFor = nullptr;
    Application().OnShowHint = [&](String& hint, bool&, THintInfo& info) {
        shown = hint;
        shownFor = info.HintControl;
    };
    // The application object is shared by the tests, so the pause is saved and put back at the
    // end. The short pause keeps the wait below brief.
    const int pause = Application().HintPause;
    Application().HintPause = 10;
    // Client point (30, 30) lies inside the probe, which covers 10 to 90 across and 10 to 50 down.
    // Idle then looks at the pointer and sets the long hint without waiting.
    POINT p{30, 30};
    ::ClientToScreen(form.Handle(), &p);
    ::SetCursorPos(p.x, p.y);
    Application().Idle();
    EXPECT_EQ(Application().Hint(), u"長いヒント") << "the long part goes to the application";
    EXPECT_EQ(hints, 1);
    // Waits at least 10 ms a round for up to 100 rounds, about a second, and stops as soon as the
    // tip's text arrives. Messages must be processed meanwhile, or the tip would not appear.
    for (int i = 0; i < 100 && shown.empty(); ++i) {
        ::Sleep(10);
        Application().ProcessMessages();
    }
    EXPECT_EQ(shown, u"短い") << "the short part shows as the tip after the pause";
    EXPECT_EQ(shownFor, probe);
    ::SetCursorPos(5, 5);
    Application().Idle();
    EXPECT_EQ(Application().Hint(), u"");
    EXPECT_EQ(hints, 2);
    Application().HintPause = pause;
    // Both handlers refer to locals of this test, so they must be removed before it returns.
    Application().OnHint = nullptr;
    Application().OnShowHint = nullptr;
}

TEST(HintTest, TheTipIsDrawnInTheApplicationsColoursInsideItsFrame)
{
    TQuietForm form(nullptr);
    form.SetBounds(300, 300, 200, 100);
    form.Show();
    auto* probe = form.Make<TKeyProbe>();
    probe->SetParent(&form);
    probe->SetBounds(10, 10, 80, 40);
    probe->Hint = u"tip";
    probe->ShowHint = true;
    const int pause = Application().HintPause;
    Application().HintPause = 10;
    Application().HintColor = 0x2B2B2B;
    Application().HintTextColor = 0xDFDFDF;
    // The tip shown, then each frame colour in turn on its next paint.
    POINT p{30, 30};
    ::ClientToScreen(form.Handle(), &p);
    ::SetCursorPos(p.x, p.y);
    Application().Idle();
    HWND tip = nullptr;
    for (int i = 0; i < 200 && !tip; ++i) {
        ::Sleep(10);
        Application().ProcessMessages();
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND wnd, LPARAM found) {
                wchar_t name[32] = {};
                ::GetClassNameW(wnd, name, 32);
                if (::IsWindowVisible(wnd) && wcscmp(name, L"tooltips_class32") == 0) {
                    *reinterpret_cast<HWND*>(found) = wnd;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&tip));
    }
    ASSERT_NE(tip, nullptr) << "the tip shows";
    const struct {
        const char* Name;
        TColor Frame;
    } cases[] = {{"the dark frame", 0x767676}, {"another colour", 0x0000FF}, {"the tip's own frame", clDefault}};
    for (const auto& c : cases) {
        // The colour takes effect on the next paint. RDW_FRAME includes the frame in the repaint,
        // RDW_UPDATENOW performs it before the call returns, and GdiFlush completes batched
        // drawing before the pixels are read.
        Application().HintFrameColor = c.Frame;
        ::RedrawWindow(tip, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        ::GdiFlush();
        RECT r{};
        ::GetWindowRect(tip, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        // The window DC covers the frame too and has its origin at the window's corner, so (0, 0)
        // and (w - 1, h - 1) are frame pixels. A client DC could not reach them.
        HDC dc = ::GetWindowDC(tip);
        const COLORREF ring[] = {::GetPixel(dc, 0, 0), ::GetPixel(dc, w - 1, h - 1), ::GetPixel(dc, 0, h / 2),
                                 ::GetPixel(dc, w / 2, 0)};
        const COLORREF inside = ::GetPixel(dc, 2, h / 2);
        ::ReleaseDC(tip, dc);
        // For clDefault the tip's own frame colour is not known here, so the test asks only that
        // it differ from the dark frame of the first case.
        for (COLORREF pixel : ring)
            if (c.Frame == clDefault)
                EXPECT_NE(pixel, ColorToRGB(0x767676)) << c.Name;
            else
                EXPECT_EQ(pixel, ColorToRGB(c.Frame)) << c.Name;
        EXPECT_EQ(inside, ColorToRGB(0x2B2B2B)) << c.Name << ": the frame is one pixel";
    }
    ::SetCursorPos(5, 5);
    Application().Idle();
    Application().CancelHint();
    Application().HintPause = pause;
    // The colours go back to the system's tooltip colours, not to saved values, so that later
    // tests do not inherit the dark ones.
    Application().HintColor = SystemColor(COLOR_INFOBK);
    Application().HintTextColor = SystemColor(COLOR_INFOTEXT);
    Application().HintFrameColor = clDefault;
}

} // namespace
