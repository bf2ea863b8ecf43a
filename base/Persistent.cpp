// Assignment between persistent objects, and the collection of owned, numbered items.
#include "Persistent.h"

#include <typeinfo>
#if defined(__GNUC__)
#include <cstdlib>
#include <cxxabi.h>
#endif

// Copying and change notices both pass through overridable hooks. Assign hands the work to the
// source's AssignTo, whose base version raises an error naming both classes through ClassName. The
// collection owns its items in FItems, and each item points back through FCollection to find its
// index or report a change. While FUpdateCount is above zero changes stay silent; the EndUpdate
// that returns it to zero calls Update once with null.
String TPersistent::ClassName() const
{
    std::string name = typeid(*this).name();
#if defined(__GNUC__)
    int status = 0;
    char* demangled = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    if (status == 0 && demangled)
        name = demangled;
    // The demangler allocates its result with malloc, hence free; after a failure the pointer is
    // null, free does nothing and the raw name stays in use.
    std::free(demangled);
#endif
    // The bare class name, without the namespaces around it.
    const size_t colon = name.rfind("::");
    if (colon != std::string::npos)
        name.erase(0, colon + 2);
    return Utf8ToString(name);
}

void TPersistent::Assign(const TPersistent* source)
{
    if (source)
        source->AssignTo(*this);
    else
        AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent& dest) const { dest.AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const
{
    const String sourceName = source ? source->ClassName() : String(u"nil");
    throw EConvertError(u"Cannot assign a " + sourceName + u" to a " + ClassName());
}

int TCollectionItem::Index() const noexcept
{
    if (!FCollection)
        return -1;
    const auto& items = FCollection->FItems;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void TCollectionItem::SetIndex(int value)
{
    const int current = Index();
    if (current >= 0 && current != value)
        FCollection->Move(current, value);
}

String TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::Changed(bool allItems)
{
    if (FCollection && FCollection->FUpdateCount == 0)
        FCollection->Update(allItems ? nullptr : this);
}

TCollection::TCollection(TItemClass itemClass, TPersistent* owner) : FItemClass(std::move(itemClass)), FOwner(owner) {}

TCollection::~TCollection()
{
    // Items are freed without notifications: the collection is going away.
    FUpdateCount = 1;
    FItems.clear();
}

void TCollection::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(u"List index out of bounds (" + Utf8ToString(std::to_string(index)) + u")");
}

TCollectionItem* TCollection::Items(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].get();
}

TCollectionItem* TCollection::Add()
{
    std::unique_ptr<TCollectionItem> item = FItemClass();
    item->FCollection = this;
    // FNextID only grows, even across Clear and Assign, so an ID is not handed out again after its
    // item is deleted.
    item->FID = FNextID++;
    TCollectionItem* result = item.get();
    FItems.push_back(std::move(item));
    Changed();
    return result;
}

TCollectionItem* TCollection::Insert(int index)
{
    // Count itself is accepted here, meaning the end, though CheckIndex would refuse it. Testing
    // before Add keeps a bad index from leaving a stray item behind.
    if (index < 0 || index > Count())
        CheckIndex(index);
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = Add();
        Move(Count() - 1, index);
    } catch (...) {
        // The count must come down on failure too, or the collection would stay silent from then
        // on.
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

void TCollection::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TCollection::Remove(TCollectionItem* item)
{
    if (item && item->FCollection == this) {
        const int index = item->Index();
        if (index >= 0)
            Delete(index);
    }
}

void TCollection::Clear()
{
    if (FItems.empty())
        return;
    BeginUpdate();
    FItems.clear();
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const noexcept
{
    for (const auto& item : FItems)
        if (item->FID == id)
            return item.get();
    return nullptr;
}

void TCollection::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    auto item = std::move(FItems[static_cast<size_t>(curIndex)]);
    FItems.erase(FItems.begin() + curIndex);
    // newIndex is the final position, counted after the removal: moving 0 to 2 in A B C D leaves B
    // C D, then B C A D.
    FItems.insert(FItems.begin() + newIndex, std::move(item));
    Changed();
}

void TCollection::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TCollection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Clearing first would destroy the very items about to be copied.
    if (other == this)
        return;
    BeginUpdate();
    try {
        FItems.clear();
        for (const auto& item : other->FItems)
            Add()->Assign(item.get());
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::EndUpdate()
{
    // Nested updates report only at the outermost end, and a surplus call leaves the count at
    // zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed()
{
    if (FUpdateCount == 0)
        Update(nullptr);
}
