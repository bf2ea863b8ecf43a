// Objects that copy themselves into each other (TPersistent) and owned, numbered item lists (TCollection).
#pragma once

#include "Exception.h"

#include <functional>
#include <memory>
#include <vector>

// Raised by a conversion or an assignment between kinds that do not fit together.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Raised for an index outside a list.
class EListError : public Exception {
public:
    using Exception::Exception;
};

class TPersistent {
public:
    virtual ~TPersistent() = default;

    // Copies source into this object: source.AssignTo(*this); raises EConvertError "Cannot assign a X to a Y"
    // when neither side knows the other (source null counts as "nil").
    virtual void Assign(const TPersistent* source);
    void Assign(const TPersistent& source) { Assign(&source); }
    // The class name of the most derived type, as the assignment error names it.
    String ClassName() const;

protected:
    TPersistent() = default;
    TPersistent(const TPersistent&) = default;
    TPersistent& operator=(const TPersistent&) = default;

    // Copies this object into dest when this class knows dest's kind; the base raises the assignment error.
    virtual void AssignTo(TPersistent& dest) const;
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

class TCollection;

// One item of a TCollection; the collection owns it and numbers it with an ID unique within the collection.
class TCollectionItem : public TPersistent {
public:
    TCollectionItem() = default;
    TCollectionItem(const TCollectionItem&) = delete;
    TCollectionItem& operator=(const TCollectionItem&) = delete;

    TCollection* Collection() const noexcept { return FCollection; } // not owned
    int ID() const noexcept { return FID; }
    // Position in the collection, -1 when not in one.
    int Index() const noexcept;
    // Moves the item to another position; the items between shift by one.
    void SetIndex(int value);
    virtual String DisplayName() const;

protected:
    // The item's data changed: the collection's Update runs for this item (or for all, when allItems).
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* FCollection = nullptr; // not owned
    int FID = 0;
};

class TCollection : public TPersistent {
public:
    // Makes a new item of the collection's item class.
    using TItemClass = std::function<std::unique_ptr<TCollectionItem>()>;
    template <typename T> static TItemClass ItemClassOf()
    {
        return [] { return std::make_unique<T>(); };
    }

    explicit TCollection(TItemClass itemClass, TPersistent* owner = nullptr);
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside 0..Count-1.
    TCollectionItem* Items(int index) const;
    template <typename T> T* ItemsAs(int index) const { return static_cast<T*>(Items(index)); }
    // The owner passed at creation (the component or object that holds the collection), or null.
    TPersistent* Owner() const noexcept { return FOwner; }

    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    // Deletes the given item when it belongs to this collection.
    void Remove(TCollectionItem* item);
    void Clear();
    // Null when no item has the ID.
    TCollectionItem* FindItemID(int id) const noexcept;
    // Moves the item at curIndex to newIndex.
    void Move(int curIndex, int newIndex);

    // Clears the collection and adds a copy of every item of source (another TCollection).
    void Assign(const TPersistent* source) override;
    using TPersistent::Assign;

    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const noexcept { return FUpdateCount; }

protected:
    // Called after a change outside an update: item is the changed item, or null when many changed.
    virtual void Update(TCollectionItem* item);
    void Changed();

private:
    friend class TCollectionItem;
    void CheckIndex(int index) const;

    TItemClass FItemClass;
    TPersistent* FOwner; // not owned
    std::vector<std::unique_ptr<TCollectionItem>> FItems;
    int FNextID = 0;
    int FUpdateCount = 0;
};
