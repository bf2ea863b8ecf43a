// TTreeView: the common controls' tree view over a tree of TTreeNode objects (the truth, kept in
// step with the window): texts, data, images and state images 1 to 4, expansion that a handler can
// refuse, in-place editing of a node's text, and navigation by absolute index and visible nodes.
#pragma once

#include "StdControl.h"

#include <commctrl.h>

#include <memory>
#include <vector>

class TImageList;
class TTreeNodes;
class TTreeView;

class TTreeNode {
public:
    explicit TTreeNode(TTreeNodes& owner) : FOwner(&owner) {}
    virtual ~TTreeNode() = default;
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    TTreeNodes& Owner() const noexcept { return *FOwner; }
    TTreeView& TreeView() const;
    TTreeNode* Parent() const noexcept { return FParent; }
    const String& Text() const noexcept { return FText; }
    void SetText(const String& text);
    void* Data = nullptr; // not owned
    int ImageIndex() const noexcept { return FImageIndex; }
    void SetImageIndex(int value);
    int SelectedIndex() const noexcept { return FSelectedIndex; }
    void SetSelectedIndex(int value);
    // 1-based index into the state images (1 to 4 in the program's trees); 0 shows none.
    int StateIndex() const noexcept { return FStateIndex; }
    void SetStateIndex(int value);

    int Count() const noexcept { return static_cast<int>(FChildren.size()); }
    TTreeNode* Item(int index) const { return FChildren.at(static_cast<size_t>(index)).get(); }
    bool HasChildren() const noexcept { return !FChildren.empty(); }
    // Place among its siblings; depth from the roots (0); place in the whole tree in display order.
    int Index() const;
    int Level() const noexcept;
    int AbsoluteIndex() const;

    bool Expanded() const noexcept { return FExpanded; }
    void SetExpanded(bool value);
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool value);
    // All its ancestors are expanded.
    bool IsVisible() const noexcept;
    void MakeVisible();

    TTreeNode* getFirstChild() const noexcept { return FChildren.empty() ? nullptr : FChildren.front().get(); }
    TTreeNode* GetLastChild() const noexcept { return FChildren.empty() ? nullptr : FChildren.back().get(); }
    TTreeNode* getNextSibling() const;
    TTreeNode* getPrevSibling() const;
    // The next and previous node in display order, expanded or not.
    TTreeNode* GetNext() const;
    TTreeNode* GetPrev() const;
    // The next and previous node a user sees (inside expanded parents); nullptr for a hidden node.
    TTreeNode* GetNextVisible() const;
    TTreeNode* GetPrevVisible() const;

    // Opens the in-place editor on the text; false when it did not open.
    bool EditText();
    // Closes the in-place editor, keeping the typed text unless cancel.
    void EndEdit(bool cancel);
    void Delete();
    void DeleteChildren();
    HTREEITEM ItemId() const noexcept { return FItemId; }
    // The node's rectangle (only its text's when textOnly), in client pixels.
    TRect DisplayRect(bool textOnly);

private:
    friend class TTreeNodes;
    friend class TTreeView;
    void UpdateItem(UINT mask);

    TTreeNodes* FOwner;
    TTreeNode* FParent = nullptr; // not owned
    std::vector<std::unique_ptr<TTreeNode>> FChildren;
    HTREEITEM FItemId = nullptr;
    String FText;
    int FImageIndex = -1;
    int FSelectedIndex = -1;
    int FStateIndex = 0;
    bool FExpanded = false;
};

class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView& view) : FView(view) {}
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    TTreeView& Owner() const noexcept { return FView; }
    // All nodes of the tree.
    int Count() const;
    // The node at an absolute index (display order, collapsed nodes included), or nullptr.
    TTreeNode* Item(int absoluteIndex) const;
    TTreeNode* operator[](int absoluteIndex) const { return Item(absoluteIndex); }
    TTreeNode* GetFirstNode() const noexcept { return FRoots.empty() ? nullptr : FRoots.front().get(); }
    // A node after the last sibling of sibling (a root when sibling is nullptr).
    TTreeNode* Add(TTreeNode* sibling, const String& text) { return AddObject(sibling, text, nullptr); }
    TTreeNode* AddObject(TTreeNode* sibling, const String& text, void* data);
    // A last child of parent (a root when parent is nullptr).
    TTreeNode* AddChild(TTreeNode* parent, const String& text) { return AddChildObject(parent, text, nullptr); }
    TTreeNode* AddChildObject(TTreeNode* parent, const String& text, void* data);
    // A node in front of sibling.
    TTreeNode* Insert(TTreeNode* sibling, const String& text);
    void Delete(TTreeNode* node);
    void Clear();
    void BeginUpdate();
    void EndUpdate();

private:
    friend class TTreeNode;
    friend class TTreeView;
    std::vector<std::unique_ptr<TTreeNode>>& SiblingsOf(TTreeNode* parent) noexcept;
    TTreeNode* InsertNode(TTreeNode* parent, size_t position, const String& text, void* data);

    TTreeView& FView;
    std::vector<std::unique_ptr<TTreeNode>> FRoots;
    int FUpdateCount = 0;
};

class TTreeView : public TStdControl {
public:
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override;

    TTreeNodes& Items() noexcept { return FItems; }
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);
    bool ReadOnly() const noexcept { return FReadOnly; }
    void SetReadOnly(bool value);
    bool HideSelection() const noexcept { return FHideSelection; }
    void SetHideSelection(bool value);
    bool ShowButtons() const noexcept { return FShowButtons; }
    void SetShowButtons(bool value);
    bool ShowLines() const noexcept { return FShowLines; }
    void SetShowLines(bool value);
    bool ShowRoot() const noexcept { return FShowRoot; }
    void SetShowRoot(bool value);
    bool RowSelect() const noexcept { return FRowSelect; }
    void SetRowSelect(bool value);
    TImageList* Images() const noexcept { return FImages; }
    void SetImages(TImageList* images);
    TImageList* StateImages() const noexcept { return FStateImages; }
    void SetStateImages(TImageList* images);
    bool IsEditing() const;
    // The in-place editor while it is up (to limit its length or its characters), else nullptr.
    HWND EditHandle() const;
    TTreeNode* GetNodeAt(int x, int y);
    TTreeNode* TopItem();

    // Makes the object of every new node; unset, nodes are TTreeNode.
    std::function<std::unique_ptr<TTreeNode>(TTreeView& sender, TTreeNodes& owner)> OnCreateNodeClass;
    std::function<void(TTreeView& sender, TTreeNode* node)> OnChange;
    std::function<void(TTreeView& sender, TTreeNode* node, bool& allowChange)> OnChanging;
    std::function<void(TTreeView& sender, TTreeNode& node, bool& allowEdit)> OnEditing;
    // The edited text is about to be taken; the handler may change it.
    std::function<void(TTreeView& sender, TTreeNode& node, String& s)> OnEdited;
    std::function<void(TTreeView& sender, TTreeNode& node, bool& allowExpansion)> OnExpanding;
    std::function<void(TTreeView& sender, TTreeNode& node, bool& allowCollapse)> OnCollapsing;
    std::function<void(TTreeView& sender, TTreeNode& node)> OnExpanded;
    std::function<void(TTreeView& sender, TTreeNode& node)> OnCollapsed;

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    void DestroyHandle() override;
    virtual std::unique_ptr<TTreeNode> CreateNode();

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    void InsertWindowItem(TTreeNode& node);
    void InsertWindowTree(TTreeNode& node);
    void SetStyleBit(bool& field, bool value);
    LRESULT Notify(NMHDR& header);
    static TTreeNode* NodeOf(LPARAM param) noexcept { return reinterpret_cast<TTreeNode*>(param); }

    TTreeNodes FItems;
    TTreeNode* FSelected = nullptr; // kept while there is no window
    bool FReadOnly = false;
    bool FHideSelection = true;
    bool FShowButtons = true;
    bool FShowLines = true;
    bool FShowRoot = true;
    bool FRowSelect = false;
    bool FDeleting = false;
    TTreeNode* FEditNode = nullptr;        // the node whose text is being edited
    TTreeNode* FRefusedCollapse = nullptr; // a collapse OnCollapsing refused, undone if it happens
    TImageList* FImages = nullptr;      // not owned
    TImageList* FStateImages = nullptr; // not owned
};
