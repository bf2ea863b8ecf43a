// The window and document lists: order, activation, lookups by handle and by file name, ownership of
// what is left at the end, and the editor identifiers.
#include "app/common/FormLists.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct FakeForm {
    explicit FakeForm(int handle = 0, String fileName = {}, int* freed = nullptr)
        : FHandle(handle), FFile(std::move(fileName)), FFreed(freed)
    {
    }
    ~FakeForm()
    {
        if (FFreed)
            ++*FFreed;
    }
    bool HandleAllocated() const { return FHandle != 0; }
    int Handle() const { return FHandle; }
    const String& FileName() const { return FFile; }
    int FHandle;
    String FFile;
    int* FFreed;
};

TEST(FormListsTest, ActivationOrderKeepsEachEntryOnceWithTheLatestLast)
{
    TFormList<FakeForm> list;
    FakeForm a, b, c;
    EXPECT_EQ(list.Last(), nullptr);
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    list.MoveToEnd(&a);
    list.MoveToEnd(&a);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Last(), &a);
    EXPECT_EQ(list.Get(0), &b);
    list.Remove(&b);
    EXPECT_EQ(list.IndexOf(&b), -1);
    EXPECT_EQ(list.IndexOf(&c), 0);
    EXPECT_THROW(list.Get(5), std::out_of_range);
    list.Remove(&a);
    list.Remove(&c);
}

TEST(FormListsTest, LookupsByHandleAndFileName)
{
    TFormList<FakeForm> list;
    FakeForm untitled(0, u""), first(11, u"c:\\temp\\a.txt"), second(12, u"C:\\TEMP\\A.TXT"), accented(13, u"C:\\x\\é.txt");
    for (FakeForm* f : {&untitled, &first, &second, &accented})
        list.Add(f);
    EXPECT_EQ(list.FindByHandle(12), &second);
    EXPECT_EQ(list.FindByHandle(0), nullptr) << "a null handle finds nothing, not the window without one";
    EXPECT_EQ(list.FindByHandle(99), nullptr);

    struct Case {
        const char16_t* Path;
        FakeForm* Found;
    } cases[] = {
        {u"C:\\Temp\\A.txt", &first},    // the first in list order, letters A to Z without case
        {u"C:\\x\\é.txt", &accented},
        {u"C:\\x\\É.txt", nullptr},      // other letters compare exactly
        {u"", nullptr},                  // never the untitled document
        {u"C:\\Temp\\A.txt ", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.FindByFileName(c.Path), c.Found) << StringToUtf8(c.Path);
    for (FakeForm* f : {&untitled, &first, &second, &accented})
        list.Remove(f);
}

TEST(FormListsTest, AListThatGoesFreesNothing)
{
    // The application owns the windows and documents; a list freeing its entries too would free
    // them twice.
    int freed = 0;
    auto first = std::make_unique<FakeForm>(1, String{}, &freed);
    {
        TFormList<FakeForm> list;
        list.Add(first.get());
    }
    EXPECT_EQ(freed, 0);
    first.reset();
    EXPECT_EQ(freed, 1);
}

TEST(FormListsTest, EditorIdsCountFromOne)
{
    const int32_t first = NewEditorId();
    EXPECT_EQ(NewEditorId(), first + 1);
    EXPECT_EQ(NewEditorId(), first + 2);
    EXPECT_EQ(first, 1) << "nothing else in this program makes documents";
}

} // namespace
