// TOptionsForm: the options dialog. Thirteen pages in a tree, working copies of the option records,
// the theme list and the key map, and ExecuteOptionsDialog that copies them in and, on OK, back.
#pragma once

#include "app/options/OptionsStart.h"
#include "ColorRows.h"
#include "FontSample.h"
#include "ShortCutMap.h"
#include "app/settings/Options.h"
#include "app/settings/Theme.h"
#include "base/StringList.h"
#include "editor/view/NotePadOptions.h"
#include "framework/GdiHandle.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ScaledForm.h"
#include "ui/controls/SimpleControls.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TActionList;
class TImageList;
class TDWriteContext;
class TPaintBox;
class TFont;
class TTrackBar;
class TListViewEx;
class TMenuItem;
class TPageControl;
class TPopupMenu;
class TSpinEditEx;
class TTabSheet;
class TTreeView;
class TTreeNode;

using OptionButton = DarkModeClasses::TButton;
using OptionComboBox = DarkModeClasses::TComboBox;
using OptionEdit = DarkModeClasses::TEdit;
using OptionLabel = DarkModeClasses::TLabel;
using OptionListBox = DarkModeClasses::TListBox;
using OptionCheckBox = DarkModeClasses::TCheckBox;

class TOptionsForm : public TScaledForm {
public:
    explicit TOptionsForm(TComponent* owner);
    ~TOptionsForm() override;

    // The controls are private; tests reach the ones they click through this view, defined beside them.
    class TTestAccess;

    // Working copies.
    TOptions OptionsCopy;
    THTMLOptions HTMLOptionsCopy;
    TSQLOptions SQLOptionsCopy;
    TNotePadOptions NotePadOptionsCopy;
    TThemeItems ThemeItemsCopy;
    bool ThemesChanged = false;
    TStringList FallbackFontList; // the fallback fonts, edited here and copied out on OK
    TStringList FontFeatureList;  // the font features, likewise
    TShortCutMap KeyMapCopy;
    TColor CurrentForeColor = clNone;
    TColor CurrentBackColor = clNone;
    TColor ActiveTabColorValue = 0;

    // The keyboard page: the command the typed key is assigned to (category << 16 | command), -1 none.
    int AssignedTag = -1;

    // Filling and storing: every control's row of the tables.
    void FillControls(const String& themeName, bool findOnig);
    void StoreControls(TOptions& options, TNotePadOptions& editor, bool& findOnig);
    String SelectedThemeName() const; // the theme box's entry; empty: none

    // Navigation.
    void NextPage();
    void PrevPage();
    void ShowPage(const String& pageName);
    String ActivePageName() const;

    // Theme and colour page.
    std::vector<int> SelectedRows();
    void UpdateColorControls();
    void ForeColorComboBoxChange();
    void BackColorComboBoxChange();
    void ForeColorButtonClick();
    void BackColorButtonClick();
    void StyleCheckBoxClick(int bit);
    void ThemeComboBoxChange();
    void ThemePopupMenuPopup();
    void SavePopupMenuItemClick();
    void SaveAsPopupMenuItemClick();
    void DeletePopupMenuItemClick();
    void ImportPopupMenuItemClick();
    void ExportPopupMenuItemClick();
    void ResetPopupMenuItemClick();
    void MarkThemeModified();
    void PreviewEditorOptions();
    void ImportThemes(const String& fileName);
    void ExportTheme(const String& fileName);
    bool IsModifiedThemeEntry(int index);
    TThemeItem* ThemeOfEntry(int index);
    TThemeRec& ColorBlock();

    // Keyboard page.
    void CategoryComboBoxChange();
    void CommandListBoxClick();
    void NewKeyEditKeyDown(WORD key, TShiftState shift);
    void NewKeyEditChange();
    void NewKeyEditEnter();
    void NewKeyEditExit();
    void AssignedButtonClick();
    void AssignButtonClick();
    void DeleteButtonClick();
    void ResetButtonClick();
    void ImportButtonClick();
    void ExportButtonClick();
    void ImportKeyMap(const String& fileName);
    void ExportKeyMap(const String& fileName);
    void UpdateKeyboardPage();
    void SelectKeyTarget(const String& category, const String& command);

    bool IsShortCut(const MSG& msg) override;

    // A form larger than its monitor's work area is cut to it and scrolls its client area.
    void FitToWorkArea();
    // Seam: the work area of the monitor a window is on (for tests).
    static std::function<TRect(HWND wnd)> MonitorWorkArea;

    // The window page's position and size as edited.
    struct TWindowPosCopy {
        bool RestoreWindowPos = false, RestoreWindowSize = false;
        int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    } WindowPosCopy;

    void UpdateGeneralPage();
    void UpdateIndentPage();
    void UpdateScrollPage();
    void UpdateTabPage();
    void UpdateWindowPage();
    void UpdateSpellingPage();
    void UpdateAutoSaveGroup();
    void UpdateBackupGroup();
    void UpdateWorkspaceGroup();
    void UpdateAllPages();
    void SpellAllCheckBoxClick();
    void SpellPlaceCheckBoxClick();
    void FolderButtonClick(bool autoSave);
    void ActiveTabColorButtonClick();
    void RestoreWindowButtonClick();
    void ClearButtonClick();
    void GraphicDropFiles(const TStringList& files);
    void GraphicDropText(const String& text);
    void BindGraphicDrop();
    TComponent* GraphicDragDropTarget = nullptr; // the picture box's drop target once bound
    // Seams: the folder browser and whether Ctrl is held (for tests).
    std::function<bool(const String& caption, String& folder)> OnSelectFolder;
    std::function<bool()> IsCtrlDown;

    // The font of "表示": the editor font being edited; its sample is drawn in the element's colours.
    std::unique_ptr<TFont> EditFont;
    void PaintFontSample(TPaintBox& box);

    // DirectWrite page.
    String SampleFontName; // the editor font the samples show
    int SampleFontHeight = -16;
    int SampleDrawFailures = 0; // DirectWrite draws of the sample that failed
    void UpdateDirectWritePage();
    void RepaintDirectWriteSample();
    void PaintDirectWriteSample(TPaintBox& box);
    // What both samples are drawn with: the editor font at the dialog's DPI and the settings as edited.
    LOGFONTW SampleFont() const;
    TSampleRendering SampleRendering(bool display) const;
    void FallbackFontsAddButtonClick();
    void FallbackFontsDeleteButtonClick();
    void MoveFallbackFonts(bool up, bool toEnd);
    void FallbackFontsListViewDblClick();
    void FontFeaturesButtonClick();
    // Seams: the fallback font chosen and the query dialog's answer (for tests).
    std::function<bool(String& name)> OnSelectFont;
    std::function<bool(const String& prompt, String& text)> OnQueryText;

    // Format page: the HTML and SQL format options as a tree.
    TTreeNode* EditingFormatNode = nullptr; // the node a click last started editing
    void FillFormatTree();
    void StoreFormatTree(THTMLOptions& html, TSQLOptions& sql);
    void ToggleFormatNode(TTreeNode* node);
    void FormatTreeViewMouseDown(TMouseButton button, int x, int y);
    void FormatTreeViewKeyDown(WORD& key);
    void FormatTreeViewClick();
    void FormatTreeViewEditing(TTreeNode& node, bool& allowEdit);
    void BuildStateImages();

    // Seams: the color to offer ("custom" colours), the question boxes and the file dialogs, so
    // tests can answer them.
    std::function<bool(TColor& color, bool asText)> OnPickColor;
    std::function<int(const String& text, UINT flags)> OnMessageBox;
    std::function<bool(bool save, const String& filter, const String& defaultExt, String& fileName)> OnFileDialog;
    std::function<bool(String& name)> OnThemeName;
    // Built-in keys of an action for Reset: the window supplies them.
    std::function<String(const String& actionName)> DefaultKeysOf;
    // The keyboard page's command shown selected when the dialog opens (category title, command name).
    String KeyStartCategory, KeyStartCommand;

protected:
    void DoShow() override;

private:
    // The controls, page by page.
    // The frame.
    TTreeView* TreeView = nullptr;
    TPageControl* PageControl = nullptr;
    std::array<TTabSheet*, 13> Pages{};
    OptionButton* OKButton = nullptr;
    OptionButton* CancelButton = nullptr;
    TActionList* ActionList = nullptr;
    // General page.
    OptionComboBox* WrapModeComboBox = nullptr;
    TSpinEditEx* LineMarginSpinEdit = nullptr;
    OptionEdit* QuoteCharacterEdit = nullptr;
    TSpinEditEx* LineSpaceSpinEdit = nullptr;
    OptionComboBox* EncodingComboBox = nullptr;
    OptionComboBox* LineEndingComboBox = nullptr;
    OptionComboBox* CheckFileChangedComboBox = nullptr;
    OptionEdit* FileFilterEdit = nullptr;
    OptionLabel* DarkModeLabel = nullptr;
    OptionComboBox* DarkModeComboBox = nullptr;
    OptionLabel* DarkModeNoteLabel = nullptr; // why the system gives no dark theme, in the box's place
    OptionComboBox* LineNumbersTypeComboBox = nullptr;
    OptionCheckBox* ShowLineNumbersCheckBox = nullptr;
    OptionCheckBox* LineColumnViewCheckBox = nullptr;
    OptionCheckBox* FindOnigCheckBox = nullptr;
    // Display page: themes, colours and the background picture.
    OptionComboBox* ThemeComboBox = nullptr;
    OptionButton* ThemeButton = nullptr;
    TPopupMenu* ThemePopupMenu = nullptr;
    TMenuItem* SavePopupMenuItem = nullptr;
    TMenuItem* SaveAsPopupMenuItem = nullptr;
    TMenuItem* DeletePopupMenuItem = nullptr;
    TMenuItem* ImportPopupMenuItem = nullptr;
    TMenuItem* ExportPopupMenuItem = nullptr;
    TMenuItem* ResetPopupMenuItem = nullptr;
    TListViewEx* DisplayListView = nullptr;
    OptionComboBox* ForeColorComboBox = nullptr;
    OptionButton* ForeColorButton = nullptr;
    OptionComboBox* BackColorComboBox = nullptr;
    OptionButton* BackColorButton = nullptr;
    std::array<OptionCheckBox*, 4> StyleCheckBoxes{}; // bold, italic, underline, fourth
    OptionEdit* GraphicEdit = nullptr;
    OptionButton* GraphicButton = nullptr;
    TSpinEditEx* AlphaBlendSpinEdit = nullptr;
    TSpinEditEx* CharacterSpaceSpinEdit = nullptr;
    // Keyboard page.
    OptionComboBox* CategoryComboBox = nullptr;
    OptionListBox* CommandListBox = nullptr;
    OptionListBox* CurrentKeyListBox = nullptr;
    OptionEdit* NewKeyEdit = nullptr;
    OptionLabel* AssignedLabel = nullptr;
    OptionButton* AssignedButton = nullptr;
    OptionLabel* DescriptionLabel = nullptr;
    OptionButton* AssignButton = nullptr;
    OptionButton* DeleteButton = nullptr;
    OptionButton* ImportButton = nullptr;
    OptionButton* ExportButton = nullptr;
    OptionButton* ResetButton = nullptr;
    // The controls the enabling rules follow, page by page, and the buttons of the remaining pages.
    OptionCheckBox *ShowRulerCheckBox = nullptr, *RulerEnabledCheckBox = nullptr, *URLCheckBox = nullptr,
                   *ColorPickerCheckBox = nullptr;
    OptionComboBox *LinksComboBox = nullptr, *ColorPickerClickComboBox = nullptr;
    OptionCheckBox *WrapIndentCheckBox = nullptr, *BulletIndentCheckBox = nullptr;
    OptionEdit* IndentCharsEdit = nullptr;
    OptionLabel* IndentCharsLabel = nullptr;
    OptionCheckBox *ShowScrollBarMarkersCheckBox = nullptr, *TypewriterScrollCheckBox = nullptr,
                   *TypewriterScrollFixedCheckBox = nullptr;
    std::vector<OptionCheckBox*> ScrollBarMarkerCheckBoxes;
    OptionComboBox* TypewriterScrollPosComboBox = nullptr;
    OptionLabel* TypewriterScrollPosLabel = nullptr;
    OptionComboBox* TabAdjustComboBox = nullptr;
    TSpinEditEx* TabWidthSpinEdit = nullptr;
    OptionLabel* TabWidthLabel = nullptr;
    OptionCheckBox* HighlightActiveTabCheckBox = nullptr;
    OptionButton* ActiveTabColorButton = nullptr;
    OptionCheckBox *RestoreWindowCheckBox = nullptr, *AccentColorsCheckBox = nullptr, *SheetOfGlassCheckBox = nullptr;
    OptionButton* RestoreWindowButton = nullptr;
    OptionCheckBox *SpellCheckBox = nullptr, *SpellAllCheckBox = nullptr;
    std::vector<OptionCheckBox*> SpellPlaceCheckBoxes;
    OptionCheckBox *AutoSaveEnabledCheckBox = nullptr, *AutoSaveToFolderCheckBox = nullptr,
                   *AutoSaveRenameIfSameNameExistsCheckBox = nullptr;
    TSpinEditEx* AutoSaveIntervalSpinEdit = nullptr;
    OptionLabel *AutoSaveIntervalLabel = nullptr, *AutoSaveFolderLabel = nullptr, *BackupFolderLabel = nullptr;
    OptionEdit *AutoSaveFolderEdit = nullptr, *BackupFolderEdit = nullptr;
    OptionButton *AutoSaveFolderButton = nullptr, *BackupFolderButton = nullptr;
    OptionCheckBox *BackupSaveToFolderCheckBox = nullptr, *BackupSaveToSameFolderCheckBox = nullptr,
                   *BackupRenameIfSameNameExistsCheckBox = nullptr;
    OptionCheckBox *WorkspaceEnabledCheckBox = nullptr, *WorkspaceKeepUndoCheckBox = nullptr,
                   *WorkspaceNoPromptExitCheckBox = nullptr;
    std::vector<OptionCheckBox*> HistoryClearCheckBoxes;
    OptionButton* ClearButton = nullptr;
    // The font controls of "表示": the editor font being edited and the sample in the element's colours.
    OptionButton *FontButton = nullptr, *AdvancedButton = nullptr;
    TPaintBox* FontPaintBox = nullptr;
    // DirectWrite page.
    OptionCheckBox *DWriteEnabledCheckBox = nullptr, *DWriteAutoDetectCheckBox = nullptr;
    OptionLabel *TextAntiAliasModeLabel = nullptr, *RenderingModeLabel = nullptr;
    OptionComboBox *TextAntiAliasModeComboBox = nullptr, *RenderingModeComboBox = nullptr;
    std::array<TTrackBar*, 3> TrackBars{}; // gamma, enhanced contrast, ClearType level
    std::array<OptionLabel*, 3> TrackLabels{}, TrackValueLabels{};
    OptionCheckBox *ColorFontEnabledCheckBox = nullptr, *LigaturesEnabledCheckBox = nullptr,
                   *HalfWidthEnabledCheckBox = nullptr;
    OptionButton* FontFeaturesButton = nullptr;
    TListViewEx* FallbackFontsListView = nullptr;
    OptionButton *FallbackFontsAddButton = nullptr, *FallbackFontsDeleteButton = nullptr;
    TPaintBox* DirectWritePaintBox = nullptr;
    // Format page: the HTML and SQL format options as a tree.
    TTreeView* FormatTreeView = nullptr;
    TImageList* FormatImageList = nullptr;

    struct TBinding {
        std::function<void()> Fill;
        std::function<void(TOptions&, TNotePadOptions&)> Store;
    };
    std::vector<TBinding> FBindings;
    bool FUpdatingColors = false;
    // A page's windows are made when it is first shown (or one of its controls' windows is asked for):
    // opening the dialog makes those of the page it shows, not the windows of all thirteen. What needs
    // a page's windows is done as they are made.
    bool FCaptionsFitted = false; // the form's captions were fitted; a page made later is fitted alone
    bool FDisplayListPrepared = false;
    bool FFallbackListPrepared = false;
    void PageWindowMade(TTabSheet& page);
    void PreparePageWindows();
    SIZE FScrollExtent{}; // the client area to scroll through; empty while the form fits
    int FScrollPosition[2]{}; // horizontal, vertical
    void UpdateClientScrollBars();
    void ScrollClient(bool vertical, int code);
    void ScrollClientTo(bool vertical, int position);

    void CreatePages();
    void CreateGeneralPage(TTabSheet& page);
    void CreateIndentPage(TTabSheet& page);
    void CreateDisplayPage(TTabSheet& page);
    void CreateMarksPage(TTabSheet& page);
    void CreateScrollPage(TTabSheet& page);
    void CreateTabPage(TTabSheet& page);
    void CreateWindowPage(TTabSheet& page);
    void CreateKeyboardPage(TTabSheet& page);
    void CreateSpellingPage(TTabSheet& page);
    void CreateAutoSavePage(TTabSheet& page);
    void CreateHistoryPage(TTabSheet& page);
    void CreateFormatPage(TTabSheet& page);
    void CreateDirectWritePage(TTabSheet& page);
    void CreateFontControls(TTabSheet& page);
    TFontSample FSample; // the text both samples show, measured and drawn
    void WirePageRules();
    void SelectNode(TTreeNode* node);

    int Ask(const String& text, UINT flags);
    bool ChooseFile(bool save, const String& filter, const String& defaultExt, String& fileName);
    void ApplyNewColor(bool fore, TColor color);

public:
    // Binding helpers used while the pages are made.
    void BindCheck(OptionCheckBox* box, bool TOptions::*field);
    void BindCheck(OptionCheckBox* box, bool TNotePadOptions::*field);
    template <class Field> void BindIndex(OptionComboBox* box, Field TOptions::*field);
    template <class Field> void BindIndex(OptionComboBox* box, Field TNotePadOptions::*field);
    void BindNumber(TSpinEditEx* edit, int32_t TOptions::*field);
    void BindNumber(TSpinEditEx* edit, int32_t TNotePadOptions::*field);
    void BindText(OptionEdit* edit, String TOptions::*field);
    void BindText(OptionEdit* edit, String TNotePadOptions::*field);
    void BindFlags(const std::vector<OptionCheckBox*>& boxes, uint8_t TOptions::*field);
    void BindFlags(const std::vector<OptionCheckBox*>& boxes, uint8_t TNotePadOptions::*field);
};

// The component name of the page the last dialog closed on, where the next one opens; empty: the first page.
extern String OptionsPageName;

// Shows the options dialog over owner; true when OK was pressed, and only then are the records,
// the theme name, the key map and findOnig changed. themes changes on OK, and on Cancel after a
// theme command that wrote the settings file.
bool ExecuteOptionsDialog(TForm* owner, TOptions& options, THTMLOptions& htmlOptions, TSQLOptions& sqlOptions,
                          TNotePadOptions& notePadOptions, String& themeName, TThemeItems& themes,
                          TShortCutMap& keyMap, bool& findOnig,
                          const std::function<String(const String&)>& defaultKeysOf = nullptr,
                          const TOptionsStart& start = {});

// A control of the options pages at its bounds on page, made by the form; a label there.
template <class T> T* PlaceOn(TOptionsForm& form, TWinControl& page, int left, int top, int width, int height)
{
    T* control = form.Make<T>();
    control->SetParent(&page);
    control->SetBounds(left, top, width, height);
    return control;
}
inline OptionLabel* LabelOn(TOptionsForm& form, TWinControl& page, const char16_t* caption, int left, int top,
                            int width)
{
    OptionLabel* label = PlaceOn<OptionLabel>(form, page, left, top, width, 15);
    label->SetCaption(caption);
    return label;
}
