// TListView: the common controls' list view: items with sub-items, images and state images in four
// view styles, report columns, several selected items, in-place caption editing, and owner data
// (the items live with the owner and are asked for through OnData as they show).
#pragma once

#include "StdControl.h"
#include "base/StringList.h"

#include <memory>
#include <vector>

class TImageList;
class TListView;
class TListItems;

enum class TViewStyle : uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };
// How OnDataFind is to match: by data, a text's start, the whole text, or the nearest position.
enum class TItemFind : uint8_t { ifData, ifPartialString, ifExactString, ifNearest };
// Item states of OnDataStateChange.
using TItemStates = uint8_t;
namespace ItemState {
constexpr TItemStates isFocused = 0x01, isSelected = 0x02, isCut = 0x04, isDropHilited = 0x08;
}

class TListColumn {
public:
    explicit TListColumn(TListView& view) : FView(view) {}
    TListColumn(const TListColumn&) = delete;
    TListColumn& operator=(const TListColumn&) = delete;

    int Index() const;
    const String& Caption() const noexcept { return FCaption; }
    void SetCaption(const String& caption);
    // Pixels; read from the window, where the user may have dragged it.
    int Width();
    void SetWidth(int width);
    TAlignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment value);

private:
    friend class TListView;
    TListView& FView;
    String FCaption;
    int FWidth = 50;
    TAlignment FAlignment = TAlignment::taLeftJustify;
};

class TListItem {
public:
    TListItem(TListItems& owner, int index = -1) : FOwner(&owner), FIndex(index) {}
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;

    TListView& ListView() const;
    int Index() const;
    const String& Caption() const noexcept { return FCaption; }
    void SetCaption(const String& caption);
    // The texts of the further report columns.
    TStringList SubItems;
    int ImageIndex = -1;
    // 1-based index into the state images; 0 shows none.
    int StateIndex() const noexcept { return FStateIndex; }
    void SetStateIndex(int index);
    void* Data = nullptr; // not owned
    // Selection and focus are the window's.
    bool Selected() const;
    void SetSelected(bool value);
    bool Focused() const;
    void SetFocused(bool value);
    // Starts editing the caption in place; false when it cannot start (read only, refused).
    bool EditCaption();
    void MakeVisible(bool partialOk);
    // Repaints the item after its texts or images changed.
    void Update();

private:
    friend class TListItems;
    friend class TListView;
    TListItems* FOwner;
    int FIndex; // set for the items of owner data
    String FCaption;
    int FStateIndex = 0;
};

class TListItems {
public:
    explicit TListItems(TListView& view) : FView(view) {}
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;

    TListView& Owner() const noexcept { return FView; }
    int Count() const;
    // With owner data the count is all the window knows of the items.
    void SetCount(int count);
    // An item of the list; with owner data an item filled through OnData for the call.
    TListItem* Item(int index);
    TListItem* operator[](int index) { return Item(index); }
    TListItem* Add();
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();
    int IndexOf(const TListItem* item) const noexcept;
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TListView;
    friend class TListItem;
    TListView& FView;
    std::vector<std::unique_ptr<TListItem>> FItems;
    int FCount = 0; // owner data
    int FUpdateCount = 0;
};

class TListView : public TStdControl {
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    int ColumnCount() const noexcept { return static_cast<int>(FColumns.size()); }
    TListColumn& Columns(int index) const { return *FColumns.at(static_cast<size_t>(index)); }
    TListColumn& AddColumn();
    void ClearColumns();
    TListItems& Items() noexcept { return FItems; }

    TViewStyle ViewStyle() const noexcept { return FViewStyle; }
    void SetViewStyle(TViewStyle value);
    bool OwnerData() const noexcept { return FOwnerData; }
    void SetOwnerData(bool value);
    bool MultiSelect() const noexcept { return FMultiSelect; }
    void SetMultiSelect(bool value);
    // Captions cannot be edited in place.
    bool ReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool value);
    bool RowSelect() const noexcept { return FRowSelect; }
    void SetRowSelect(bool value);
    bool GridLines() const noexcept { return FGridLines; }
    void SetGridLines(bool value);
    bool HideSelection() const noexcept { return FHideSelection; }
    void SetHideSelection(bool value);
    bool ShowColumnHeaders() const noexcept { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool value);
    TImageList* SmallImages() const noexcept { return FSmallImages; }
    void SetSmallImages(TImageList* images);
    TImageList* LargeImages() const noexcept { return FLargeImages; }
    void SetLargeImages(TImageList* images);
    TImageList* StateImages() const noexcept { return FStateImages; }
    void SetStateImages(TImageList* images);

    // The first selected item, nullptr for none.
    TListItem* Selected();
    void SetSelected(TListItem* item);
    int ItemIndex();
    void SetItemIndex(int index);
    TListItem* ItemFocused();
    int SelCount();
    // The selected rows in ascending order; none before the window exists.
    std::vector<int> SelectedRows();
    void SelectAll();
    void ClearSelection();
    bool IsEditing() const;
    // The in-place caption editor while it is up, else nullptr.
    HWND EditHandle() const;
    TListItem* GetItemAt(int x, int y);
    int TopIndex();

    // Owner data: fill the item's caption, sub-items and images for Item->Index().
    std::function<void(TListView& sender, TListItem& item)> OnData;
    // Owner data: find the item the user typed; index is -1 until found.
    std::function<void(TListView& sender, TItemFind find, const String& findString, int startIndex, bool wrap,
                       int& index)>
        OnDataFind;
    // Owner data: the states of a range of items changed at once.
    std::function<void(TListView& sender, int startIndex, int endIndex, TItemStates oldState, TItemStates newState)>
        OnDataStateChange;
    std::function<void(TListView& sender, TListItem* item, bool selected)> OnSelectItem;
    // Before the caption editor opens; clearing allowEdit keeps it shut.
    std::function<void(TListView& sender, TListItem& item, bool& allowEdit)> OnEditing;
    // The edited caption is about to be taken; the handler may change it.
    std::function<void(TListView& sender, TListItem& item, String& s)> OnEdited;
    std::function<void(TListView& sender, TListColumn& column)> OnColumnClick;
    std::function<void(TListView& sender)> OnClick;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void DestroyHandle() override;
    virtual bool CanEdit(TListItem& item);
    virtual void Edit(TListItem& item, String& s);

private:
    friend class TListItems;
    friend class TListItem;
    friend class TListColumn;
    void InsertWindowItem(int index, TListItem& item);
    void InsertWindowColumn(int index);
    void UpdateExtendedStyle();
    void SetImageList(TImageList*& field, TImageList* images, int which);
    void SetStyleBit(bool& field, bool value);
    TListItem& DataItem(int index);
    LRESULT Notify(NMHDR& header);

    std::vector<std::unique_ptr<TListColumn>> FColumns;
    TListItems FItems;
    TViewStyle FViewStyle = TViewStyle::vsIcon;
    bool FOwnerData = false;
    bool FMultiSelect = false;
    bool FReadOnly = false;
    bool FRowSelect = false;
    bool FGridLines = false;
    bool FHideSelection = true;
    bool FShowColumnHeaders = true;
    TImageList* FSmallImages = nullptr; // not owned
    TImageList* FLargeImages = nullptr; // not owned
    TImageList* FStateImages = nullptr; // not owned
    std::unique_ptr<TListItem> FDataItem; // owner data: the item OnData fills
    // Set while OnData fills the item the list asked for: its setters then leave the window alone.
    bool FFillingDataItem = false;
    String FDispText;                     // holds a text the window asked for until it copied it
    int FEditIndex = -1;
};

// The selected rows of a list-view window in ascending order (for list views that no TListView wraps).
std::vector<int> ListViewSelectedRows(HWND list);
