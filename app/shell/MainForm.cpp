// TVeskForm: the hidden main form's creation, its end, the session and setting-change messages and the
// interface IMain.
#include "MainForm.h"
#include "editor/view/FontUtils.h"
#include "framework/WindowsVersion.h"

#include "app/shell/BitmapLibrary.h"
#include "app/shell/CrashHandler.h"
#include "app/shell/HostedItems.h"
#include "app/shell/ShellGlobals.h"
#include "app/common/FileHelpers.h"
#include "app/common/FormLists.h"
#include "HistoryFile.h"
#include "ImageFile.h"
#include "ImageLists.h"
#include "MainState.h"
#include "app/shell/PluginDiscovery.h"
#include "SettingsReplace.h"
#include "ShellGlobals.h"
#include "DictionaryRead.h"
#include "ShellMessages.h"
#include "app/common/TextHelpers.h"
#include "app/settings/ModeItems.h"
#include "app/settings/SettingsEnvironment.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsFileAccess.h"
#include "app/settings/Theme.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "editor/input/ClipbrdNotifier.h"
#include "editor/input/Clipboard.h"
#include "engine/language/HunSpell.h"
#include "engine/language/OnigRegEx.h"
#include "engine/language/OnigmoRegEx.h"
#include "engine/language/RegExEngine.h"
#include "editor/view/DWriteContext.h"
#include "editor/view/FontUtils.h"
#include "editor/view/SharedEngines.h"
#include "ui/controls/AccentColor.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/FileDialogsEx.h"
#include "ui/controls/ThemeStyle.h"
#include "framework/Application.h"
#include "framework/ApplicationEvents.h"
#include "framework/Dialogs.h"
#include "framework/Menus.h"
#include "base/SystemHandles_win.h"
#include "framework/Graphic.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"
#include "framework/Screen.h"
#include "framework/RepaintBatch.h"
#include "framework/Timer.h"
#include "framework/TrayIcon.h"

#include <shlobj.h>

#include <array>
#include <utility>

// The settings record's fields, not the system's dialog functions.
#undef FindText
#undef ReplaceText

namespace {

// The plug-in list while no plug-in host runs (found, not loaded).
TPluginFileList& PluginFiles()
{
    static TPluginFileList list;
    return list;
}

// The system's part of the settings reader's questions.
class TMainSettingsEnvironment final : public TSystemSettingsEnvironment {
public:
    TMainSettingsEnvironment()
    {
        Monitors = std::max(1, ::GetSystemMetrics(SM_CMONITORS));
        MicaSupported = IsMicaSupported();
        const TWindowsVersion version = RealWindowsVersion();
        // Windows 8 and later: the dialogs take the system's icon-title font.
        if (version.Major > 6 || (version.Major == 6 && version.Minor >= 2)) {
            LOGFONTW font{};
            if (::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0)) {
                IconTitleFontName = FromWStr(font.lfFaceName);
                const int dpi = ::GetDeviceCaps(ScopedWindowDC(nullptr).Get(), LOGPIXELSY);
                IconTitleFontSize = ::MulDiv(font.lfHeight < 0 ? -font.lfHeight : font.lfHeight, 72, dpi);
            }
        }
    }
};

String ProgramSubFolder(const char16_t* name) { return ProgramFolder() + u"\\" + name; }

} // namespace

const std::array<TFileEncoding, 21> OpenEncodings = {
    feNone,        feUTF16LE,          feUTF16BE,             feUTF8,     feUTF7,    feArabic, feBaltic,
    feCentralEuropean, feChineseSimplified, feChineseTraditional, feCyrillic, feGreek,   feHebrew, feEUC,
    feJIS,         feShiftJIS,         feKorean,              feThai,     feTurkish, feVietnamese, feWesternEuropean};

namespace {

} // namespace

TVeskForm::TVeskForm(TComponent* owner, TMainFormStart start, IMainFormWindows* windows)
    : TForm(owner), FStart(std::move(start)), FWindows(windows), FReceiver(*this, nullptr)
{
}

TVeskForm::~TVeskForm()
{
    // A creation that failed half-way never reached FormDestroy.
    if (FCrashReporter)
        InstallCrashReporter(nullptr);
    ClipboardTextPlaced = nullptr;
}

void TVeskForm::CreateParams(TCreateParams& params)
{
    TForm::CreateParams(params);
    params.WinClassName = MainFormClassName;
    params.Caption.clear(); // a second start looks for the class only
}

void TVeskForm::AfterConstruction()
{
    FormCreate();
    TForm::AfterConstruction();
}

void TVeskForm::BeforeDestruction()
{
    TForm::BeforeDestruction();
    FormDestroy();
}

void TVeskForm::FormCreate()
{
    try {
        CreateParts();
    } catch (...) {
        // No global may point into a form whose creation failed: the owner frees it later.
        ReleaseParts();
        throw;
    }
}

void TVeskForm::CreateParts()
{
    // The interface and the owner of message boxes; theme changes reach the drawing cache
    // through WM_THEMECHANGED (WndProc).
    ShellMain = this;
    SetSettingsExitWriter(true);
    FSettingsImage = std::make_unique<TSharedSettingsImage>();
    SetCaption(u"");
    Application().OnGetActiveFormHandle = [this] { return GetActiveFormHandle(nullptr); };

    // Pending command-line values.
    FReceiver.Processor().ResetPendingArgs();

    // The default editor font.
    FDefaultEditorFont = std::make_unique<TFont>();
    const TWindowsVersion version = RealWindowsVersion();
    FDefaultEditorFont->SetName(version.Major >= 10 && version.Build >= 17763 ? u"BIZ UDゴシック" : u"ＭＳ ゴシック");
    FDefaultEditorFont->SetHeight(-13);

    // The clipboard notifier and the timer of the clipboard history.
    ClipbrdNotifier = Make<TClipbrdNotifier>();
    ClipbrdNotifier->SetOnClipboardChange([this](TClipbrdNotifier&) { ClipboardChanged(); });
    ClipbrdTimer = Make<TTimer>(false);
    ClipbrdTimer->SetInterval(200);
    ClipbrdTimer->OnTimer = [this](TTimer&) { ClipbrdTimerTimer(); };
    ClipboardTextPlaced = [this](const String& text, uint32_t sequence) {
        FPlacedText.clear();
        FPlacedSequence = 0;
        if (!GetClipbrdEnabled())
            return;
        // What a read would give: the text up to its first NUL.
        const StringView kept = StringView(text).substr(0, text.find(u'\0'));
        const int32_t maxLength = FState ? FState->Settings.Options.ClipbrdMaxLength : 0;
        // An entry longer than the history takes is dropped; an empty one, which it drops too,
        // stands for it.
        if (maxLength <= 0 || static_cast<int64_t>(kept.size()) <= maxLength)
            FPlacedText = kept;
        FPlacedSequence = sequence;
    };
    ColorDialog = Make<TColorDialog>();
    CreateRecentPopupMenu();
    ApplicationEvents = Make<TApplicationEvents>();
    FCrashEnvironment = std::make_unique<TSystemCrashEnvironment>();
    FCrashEnvironment->DirectWriteInUse = [this] {
        return FState && FState->Settings.Options.DWriteEnabled && IsDWriteAvailable();
    };
    FCrashEnvironment->DarkModeInUse = [] { return DarkModeActive(); };
    FCrashReporter = std::make_unique<TCrashReporter>(*FCrashEnvironment);
    ApplicationEvents->OnException = [this](std::exception_ptr error, const String& message) {
        ApplicationEventsException(error, message);
    };
    InstallCrashReporter(FCrashReporter.get());
    ApplicationEvents->OnActivate = [this] { ApplicationActivate(); };
    ApplicationEvents->OnDeactivate = [this] { ApplicationDeactivate(); };
    AddToShellRecentDocuments = [](const String& fileName) { ::SHAddToRecentDocs(SHARD_PATHW, WStr(fileName)); };
    ApplicationEvents->OnIdle = [this](bool& done) {
        StartDictionaryRead();
        if (RegisterNextRecentDocument())
            done = false;
    };

    // The window and document lists.
    FChildForms = std::make_unique<TChildFormList>();
    FChildFormsByActivation = std::make_unique<TChildFormList>();
    FEditorForms = std::make_unique<TEditorFormList>();
    FEditorFormsByActivation = std::make_unique<TEditorFormList>();
    ChildForms = FChildForms.get();
    ChildFormsByActivation = FChildFormsByActivation.get();
    EditorForms = FEditorForms.get();
    EditorFormsByActivation = FEditorFormsByActivation.get();

    // The program-wide values with their start values and the option records' defaults.
    IniWriteFailed = false;
    FState = std::make_unique<TMainState>();
    MainState = FState.get();
    SetMainStartValues(*FState, FDefaultEditorFont->Name(), FDefaultEditorFont->Height(), IsColorFontSupported(),
                       IsDWriteAvailable());
    TProgramSettings& settings = FState->Settings;
    settings.NotePadOptions.Font = FDefaultEditorFont.get();
    settings.Modes = &ModeItems();
    settings.Themes = &ThemeItems();
    PluginFiles().Clear();
    IPluginList* hostedPlugins = FStart.Hosted ? FStart.Hosted->Plugins() : nullptr;
    settings.Plugins = hostedPlugins ? hostedPlugins : &PluginFiles();
    settings.Macros = FStart.Hosted ? FStart.Hosted->Macros() : nullptr;
    settings.Tools = FStart.Hosted ? FStart.Hosted->Tools() : nullptr;

    // The outside libraries beside the program.
    FState->TidyAvailable = FileExistsSafe(ProgramSubFolder(u"tidy.dll"));
    FState->SqlFmtAvailable = FileExistsSafe(ProgramSubFolder(u"sqlfmt.dll"));
    FState->HunspellAvailable = FileExistsSafe(ProgramSubFolder(u"libhunspell.dll"));
    FState->MigemoAvailable = FileExistsSafe(ProgramSubFolder(u"migemo.dll"));
    settings.TabsEnabled = true;

    // The tray icon, and the user's own icon beside the settings file.
    TrayIcon = Make<TTrayIcon>();
    TrayIcon->SetHint(u"Vesk");
    CreateActions();
    CreateTrayMenus();
    const SIZE iconSize = GetIconSizeForDpi(Screen().PixelsPerInch());
    if (HICON icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, iconSize.cx,
                                                     iconSize.cy, LR_SHARED)))
        TrayIcon->SetIcon(icon);
    if (!SettingsFilePath().empty()) {
        const String iconFile = ChangeFileExt(SettingsFilePath(), u".ico");
        if (FileExistsSafe(iconFile))
            FCustomAppIcon.Reset(
                static_cast<HICON>(::LoadImageW(nullptr, WStr(iconFile), IMAGE_ICON, 16, 16, LR_LOADFROMFILE)));
        if (HICON icon = FCustomAppIcon.Get()) {
            ::SendMessageW(Application().Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
            ::SendMessageW(Application().Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            TrayIcon->SetIcon(icon);
        }
    }

    // The encodings offered for opening, automatic detection first.
    OpenDialog = Make<TOpenDialogEx>();
    FileOpenDialog = Make<TFileOpenDialogEx>();
    TStringList encodings;
    for (TFileEncoding encoding : OpenEncodings)
        encodings.Add(String(EncodingNames[encoding]));
    OpenDialog->SetEncodingList(encodings);
    OpenDialog->SetEncodingIndex(0);
    FileOpenDialog->SetEncodingList(encodings);
    FileOpenDialog->SetEncodingIndex(0);

    // The history file and the spell checker.
    FHistoryFile = CreateHistoryFile();
    HistoryIniFile = FHistoryFile.get();
    CreateSpellChecker();

    // Every setting.
    ReadSettings(0, {});

    // Accent colour and dark mode.
    const TOptions& options = settings.Options;
    SystemAccentColor().SetEnabled(options.AccentColors);
    ApplyDarkMode();

    // The shared image lists from the bitmap library, which is then freed.
    FImageLists = std::make_unique<TSharedImageLists>(this);
    if (BitmapLibrary) {
        const TModuleHandle library(std::exchange(BitmapLibrary, nullptr)); // the form's to free now
        FImageLists->FillBuiltIn(library.Get(), DarkModeActive());
    }

    // The regular-expression engine.
    if (settings.Search.FindOnig)
        FRegExEngine = std::make_unique<TOnigRegEx>();
    else
        FRegExEngine = std::make_unique<TOnigmoRegEx>();
    RegExEngine = FRegExEngine.get();

    // The spell dictionary, when both of its files are there: read once the start's windows have
    // painted (StartDictionaryRead).
    if (settings.Options.SpellEnabled) {
        const String dicts = ProgramSubFolder(u"Dicts\\") + settings.Options.SpellDictName;
        if (FileExistsSafe(dicts + u".dic") && FileExistsSafe(dicts + u".aff"))
            FDictionaryDue = settings.Options.SpellDictName;
        else
            settings.Options.SpellEnabled = false;
    }

    // The clipboard history.
    SetClipbrdEnabled(options.ClipbrdEnabled);
    ClipbrdTimer->SetInterval(static_cast<unsigned>(std::max(options.ClipbrdDelay, 1)));

    // The editor background picture.
    LoadBackgroundGraphic(options.GraphicPath);

    // Private fonts and plug-ins beside the program.
    LoadPrivateFonts(ProgramSubFolder(u"Fonts"));
    LoadPlugins(ProgramSubFolder(u"Plugins"));
    if (FStart.Hosted && FImageLists)
        FStart.Hosted->PluginsLoaded(*FImageLists);

    // The tray icon, shown when the options ask for it.
    TrayIcon->SetVisible(options.TrayIcon);

    // DirectWrite.
    if (options.DWriteEnabled && IsDWriteAvailable()) {
        TDWriteContext& context = *GetDWriteContext();
        TDWriteParams params{options.Gamma, options.EnhancedContrast, options.ClearTypeLevel,
                             options.PixelGeometry,   options.RenderingMode,   options.TextAntiAliasMode};
        context.SetRenderingParams(options.DWriteAutoDetect ? nullptr : &params);
        std::vector<String> features;
        for (int i = 0; i < settings.FontFeatures.Count(); ++i)
            features.push_back(settings.FontFeatures[i]);
        context.SetFontFeatures(options.LigaturesEnabled, &features);
        context.HalfWidth = options.HalfWidthEnabled;
        context.ClearFallbackFonts();
        for (int i = 0; i < settings.FallbackFonts.Count(); ++i)
            context.AddFallbackFont(settings.FallbackFonts[i]);
    }

    // The marker squares (the item icons come with their items' collections).
    MakeMarkerIcons();

    // Commands sent to the application window.
    FApplicationHook = Application().HookMainWindow([this](TMessage& message) { return ApplicationHook(message); });

    // The window takes the hand-off from here on; then the command line.
    HandleNeeded();
    FReceiver.SetMainWindow(Handle());
    FCreated = true;
    const TRepaintBatch batch;
    FReceiver.Processor().ProcessStartCommandLine(FStart.CommandLine, FStart.Arguments);
}

void TVeskForm::ApplicationEventsException(std::exception_ptr error, const String& message)
{
    if (FCrashReporter)
        ReportException(*FCrashReporter, error, message);
    else
        Application().ShowException(message);
}

void TVeskForm::FormDestroy()
{
    if (!FCreated)
        return;
    FCreated = false;
    RegisterRecentDocuments();
    // Errors of the teardown go to the standard box; the reporter goes with this form.
    if (ApplicationEvents)
        ApplicationEvents->OnException = nullptr;
    InstallCrashReporter(nullptr);
    TProgramSettings& settings = FState->Settings;
    const TOptions& options = settings.Options;

    // The history file loses what no longer says anything.
    if (options.SaveHistory)
        PruneHistory();

    // What ClearOnClose names.
    if (options.ClearOnClose) {
        if (options.FindList) {
            settings.Search.FindText.clear();
            settings.Search.FindList.Clear();
        }
        if (options.ReplaceList) {
            settings.Search.ReplaceText.clear();
            settings.Search.ReplaceList.Clear();
        }
        if (options.FindMaskList) {
            settings.Search.FindMaskText.clear();
            settings.Search.FindMaskList.Clear();
        }
        if (options.FindDirList) {
            settings.Search.FindDirText.clear();
            settings.Search.FindDirList.Clear();
        }
        if (options.MacroList) {
            settings.Macro.MacroText.clear();
            settings.Macro.MacroList.Clear();
        }
        if (options.FileList)
            settings.RecentFileList.Clear();
        if (options.FontList)
            settings.FontList.Clear();
        if (options.HistoryList)
            DeleteHistoryFile();
    }

    // The settings, or the file that replaces them. A settings file that could not be read at the start
    // stays as it is unless the user changed a setting meanwhile (which wrote it).
    // What the last window's close gathered goes with this write: the run's end writes the file once.
    if (const TProgramEnd& end = End(); end.SettingsReplacePending) {
        (void)FinishSettingsWrites(false);
        if (FileExistsSafe(end.SettingsImportFile))
            ImportSettings(end.SettingsImportFile);
        else
            ResetSettings();
    } else {
        if (!SettingsFileUnreadable)
            WriteSettings(0);
        (void)FinishSettingsWrites(true);
    }
    ReleaseParts();
}

void TVeskForm::ReleaseParts()
{
    // A dictionary read that is still running ends before the checker goes.
    FDictionaryDue.clear();
    FDictionaryRead.reset();

    // The private fonts.
    FPrivateFonts.reset();
    if (FState)
        FState->PrivateFontFiles.clear();

    // Everything made at the creation, each global cleared before its object goes.
    HistoryIniFile = nullptr;
    FHistoryFile.reset();
    ChildFormsByActivation = nullptr;
    ChildForms = nullptr;
    FChildFormsByActivation.reset();
    FChildForms.reset();
    EditorFormsByActivation = nullptr;
    EditorForms = nullptr;
    FEditorFormsByActivation.reset();
    FEditorForms.reset();
    SetClipbrdEnabled(false);
    SpellChecker = nullptr;
    FSpellChecker.reset();
    RegExEngine = nullptr;
    FRegExEngine.reset();
    if (FState) {
        FState->Settings.NotePadOptions.Graphic = nullptr;
        FState->Settings.Plugins = nullptr;
        FState->Settings.Macros = nullptr;
        FState->Settings.Tools = nullptr;
    }
    FBackground.reset();
    PluginFiles().Clear();
    MainState = nullptr;
    FState.reset();
    FDefaultEditorFont.reset();
    if (FCustomAppIcon) {
        if (TrayIcon)
            TrayIcon->SetIcon(nullptr);
        FCustomAppIcon.Reset();
    }
    if (Application().OnGetActiveFormHandle)
        Application().OnGetActiveFormHandle = nullptr;
    if (FApplicationHook >= 0) {
        Application().UnhookMainWindow(FApplicationHook);
        FApplicationHook = -1;
    }
    if (ApplicationEvents)
        ApplicationEvents->OnActivate = ApplicationEvents->OnDeactivate = nullptr;

    // Last: everything torn down above may still reach the program through it.
    SetSettingsExitWriter(false);
    FSettingsImage.reset();
    ShellMain = nullptr;
}

void TVeskForm::LoadBackgroundGraphic(const String& path)
{
    TNotePadOptions& options = FState->Settings.NotePadOptions;
    options.Graphic = nullptr;
    FBackground.reset();
    if (!path.empty() && FileExistsSafe(path))
        FBackground = LoadWICImageFromFile(path);
    options.Graphic = FBackground.get();
}

void TVeskForm::MakeMarkerIcons()
{
    const TNotePadOptions& o = FState->Settings.NotePadOptions;
    const std::array<TColorItem, 8> markers{o.Marker1, o.Marker2, o.Marker3, o.Marker4,
                                            o.Marker5, o.Marker6, o.Marker7, o.Marker8};
    FImageLists->MakeMarkerIcons(markers);
}

void TVeskForm::ApplyDarkMode()
{
    const uint8_t darkMode = FState->Settings.Options.DarkMode;
    if (!IsDarkModeSupported() || darkMode == 0)
        return;
    InitDarkMode();
    if (!DarkModeAvailable())
        return;
    if (darkMode == 1)
        ForceAppDarkMode(true);
    else if (darkMode == 2)
        AllowAppDarkMode(true);
}

void TVeskForm::LoadImageLists()
{
    // The library was freed after the first fill: load it again (as data) for the other set.
    bool wasDark = false;
    {
        const TModuleHandle library(::LoadLibraryExW(WStr(BitmapLibraryPath()), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (!library)
            return;
        wasDark = FImageLists->DarkIcons;
        FImageLists->ReplaceBuiltIn(library.Get(), DarkModeActive());
    }
    if (FStart.Hosted && FImageLists->DarkIcons != wasDark)
        FStart.Hosted->ItemIconsChanged(*FImageLists);
}

void TVeskForm::PruneHistory()
{
    PruneHistoryFile([](const String& path) { return FileExistsSafe(path); },
                     [](const String& path) { return path.size() < 2 || path[1] != u':' || IsDriveReady(path[0]); },
                     [](const String& folder) { return DirectoryExistsSafe(folder); });
}

// The session is ending (or its end was cancelled).
void TVeskForm::WMEndSession(bool ending)
{
    if (!ending)
        return;
    if (!SettingsFileUnreadable)
        WriteSettings(0);
    if (FState->Settings.Options.SaveHistory)
        PruneHistory();
}

bool TVeskForm::WMQueryEndSession() { return !FWindows || FWindows->QueryEndSession(); }

void TVeskForm::WMSettingChange(const wchar_t* area)
{
    if (FWindows)
        FWindows->UpdateSystemFonts();
    if (area && IsColorSchemeChangeMessage(area))
        LoadImageLists();
    SetHighContrastActive(IsHighContrast());
}

void TVeskForm::WndProc(TMessage& message)
{
    if (FCreated && FReceiver.HandleMessage(message.Msg, message.WParam, message.LParam, message.Result))
        return;
    switch (message.Msg) {
    case WM_QUERYENDSESSION:
        message.Result = FCreated ? WMQueryEndSession() : TRUE;
        return;
    case WM_CLOSE:
        // Never shown, this window is closed only by a close another program sends or by Alt+F4 while
        // it holds the activation: with editor windows open that ends the program as the exit command
        // does, asking about unsaved documents and keeping the workspace, never around them.
        if (FCreated && WindowCount() > 0 && WindowExitAction) {
            WindowExitAction->Execute();
            message.Result = 0;
            return;
        }
        break;
    case WM_ENDSESSION:
        if (FCreated)
            WMEndSession(message.WParam != 0);
        break;
    case WM_SETTINGCHANGE:
        TForm::WndProc(message);
        if (FCreated)
            WMSettingChange(reinterpret_cast<const wchar_t*>(message.LParam));
        return;
    case VM_POPUPFILEMENU:
        if (FCreated && FilePopupMenu)
            FilePopupMenu->Popup(FilePopupMenu->PopupPoint.X, FilePopupMenu->PopupPoint.Y);
        message.Result = 0;
        return;
    case VM_RECENTMENUCOMMAND:
        if (FCreated)
            RecentMenuCommand(static_cast<int>(message.WParam));
        message.Result = 0;
        return;
    case VM_DICTIONARYREAD:
        if (FCreated)
            DictionaryRead();
        message.Result = 0;
        return;
    case WM_THEMECHANGED:
        ThemeStyle().UpdateThemes();
        break;
    default: break;
    }
    TForm::WndProc(message);
}

TColorItem TVeskForm::ReadColorItem(const TMemIniFile& ini, const String& name, const TColorItem& defaultItem)
{
    const String display = u"Display";
    TColorItem item;
    item.ForeColor = ini.ReadInteger(display, name + u"ForeColor", defaultItem.ForeColor);
    item.BackColor = ini.ReadInteger(display, name + u"BackColor", defaultItem.BackColor);
    item.Style = IntToFontStyles(ini.ReadInteger(display, name + u"Style", FontStylesToInt(defaultItem.Style)));
    return item;
}

void TVeskForm::ReadSettings(uint8_t group, const String& importPath)
{
    TProgramSettings& settings = FState->Settings;
    settings.PortableSeedPending = InitialSettingsFromPortableFile;
    TMainSettingsEnvironment env;
    ::ReadSettings(settings, static_cast<TSettingsGroup>(group), importPath, env);
    InitialSettingsFromPortableFile = settings.PortableSeedPending;
    if (FSpellChecker)
        FSpellChecker->IgnoreUpperCase = settings.IgnoreUpperCase;
    FDefaultEditorFont->SetName(settings.EditorFontName);
    FDefaultEditorFont->SetHeight(settings.EditorFontHeight);
}

void TVeskForm::WriteSettings(uint8_t group)
{
    // Asked for when the user changed settings (the options, fonts and modes dialogs); the run's end
    // calls it only while the settings file could be read.
    AllowSettingsOverwrite();
    TProgramSettings& settings = FState->Settings;
    settings.EditorFontName = FDefaultEditorFont->Name();
    settings.EditorFontHeight = FDefaultEditorFont->Height();
    TMainSettingsEnvironment env;
    ::WriteSettings(settings, static_cast<TSettingsGroup>(group), env);
}

TEditorForm* TVeskForm::ProcessCommandLineArg(TChildForm* window, const String& token, TFileEncoding encoding, int line,
                                              int column)
{
    return FReceiver.Processor().ProcessCommandLineArg(window, token, encoding, line, column);
}

void TVeskForm::AddRecentFont(const String& name, int height) { AddRecentFontTo(FState->Settings.FontList, name, height); }

void TVeskForm::AddRecentFile(const String& fileName)
{
    TProgramSettings& s = FState->Settings;
    if (AddRecentFileTo(s.RecentFileList, s.PinnedFileList, FState->RecentClosedFileList, fileName,
                        s.Options.MaxRecentFile))
        FRecentDocumentsPending.push_back(fileName);
}

void TVeskForm::RegisterRecentDocuments()
{
    const std::vector<String> pending = std::exchange(FRecentDocumentsPending, {});
    if (AddToShellRecentDocuments)
        for (const String& fileName : pending)
            AddToShellRecentDocuments(fileName);
}

bool TVeskForm::RegisterNextRecentDocument()
{
    if (FRecentDocumentsPending.empty())
        return false;
    const String fileName = FRecentDocumentsPending.front();
    FRecentDocumentsPending.erase(FRecentDocumentsPending.begin());
    if (AddToShellRecentDocuments)
        AddToShellRecentDocuments(fileName);
    return !FRecentDocumentsPending.empty();
}

void TVeskForm::AddRecentClosedFile(const String& fileName)
{
    AddRecentClosedFileTo(FState->RecentClosedFileList, fileName, FState->Settings.Options.MaxRecentFile);
}

TEditorForm* TVeskForm::OpenFile(TChildForm* window, const String& fileName, TFileEncoding encoding, int line,
                                 int column, bool readOnly, const String& macroText, TDateTime fileDate,
                                 const String& textFile, const String& undoFile, bool activate)
{
    TOpenFileArgs request;
    request.Window = window;
    request.FileName = fileName;
    request.Encoding = encoding;
    request.Line = line;
    request.Column = column;
    request.ReadOnly = readOnly;
    request.MacroText = macroText;
    request.FileDate = fileDate;
    request.TextFile = textFile;
    request.UndoFile = undoFile;
    request.Activate = activate;
    return FWindows ? FWindows->OpenFile(request) : nullptr;
}

TChildForm* TVeskForm::GetFocusedChildForm() { return FWindows ? FWindows->FocusedWindow() : nullptr; }
TChildForm* TVeskForm::GetCurrentChildForm()
{
    if (TChildForm* window = GetFocusedChildForm())
        return window;
    return ChildFormsByActivation ? ChildFormsByActivation->Last() : nullptr;
}
TEditorForm* TVeskForm::GetFocusedEditor() { return FWindows ? FWindows->ActiveDocument(GetFocusedChildForm()) : nullptr; }
TEditorForm* TVeskForm::GetCurrentEditor() { return FWindows ? FWindows->ActiveDocument(GetCurrentChildForm()) : nullptr; }

void TVeskForm::ReplaceRegExEngine()
{
    // The controls read the global: it never points at a freed engine.
    std::unique_ptr<TCustomOnigRegEx> old = std::move(FRegExEngine);
    FRegExEngine = CreateRegEx();
    RegExEngine = FRegExEngine.get();
}

bool TVeskForm::ExecuteColorDialog(uint32_t& color, TWinControl* owner)
{
    // The settings hold the custom colours (read from and written to the settings file): the dialog
    // shows them and hands back what the user changed, whether or not the dialog ends with OK.
    TStringList& custom = FState->Settings.CustomColors;
    ColorDialog->CustomColors.clear();
    for (int i = 0; i < custom.Count(); ++i)
        ColorDialog->CustomColors.push_back(custom[i]);
    ColorDialog->Color = static_cast<TColor>(color);
    const bool chosen = ColorDialog->Execute(owner && owner->HandleAllocated() ? owner->Handle() : nullptr);
    custom.Clear();
    for (const String& entry : ColorDialog->CustomColors)
        custom.Add(entry);
    if (chosen)
        color = static_cast<uint32_t>(ColorDialog->Color);
    return chosen;
}

