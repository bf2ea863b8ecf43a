// Assignment between persistent objects, collections of numbered items, and memory and file streams.
#include "base/Persistent.h"
#include "base/Stream.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

class TTool : public TCollectionItem {
public:
    String Caption;
    // Only the caption is copied, so the target keeps its own ID and place. A null source fails
    // the cast too and goes to the base along with foreign kinds.
    void Assign(const TPersistent* source) override
    {
        if (const auto* tool = dynamic_cast<const TTool*>(source))
            Caption = tool->Caption;
        else
            TCollectionItem::Assign(source);
    }
};

class TToolItems : public TCollection {
public:
    TToolItems() : TCollection(ItemClassOf<TTool>()) {}
    TTool* Add(const char16_t* caption)
    {
        // The cast holds because the constructor names TTool as the item class; change one and the
        // other must follow.
        auto* tool = static_cast<TTool*>(TCollection::Add());
        tool->Caption = caption;
        return tool;
    }
    String Captions() const
    {
        String s;
        // The comma goes before each caption but the first, so three items give "d,a,c" with none
        // trailing.
        for (int i = 0; i < Count(); ++i)
            s += (i ? u"," : u"") + ItemsAs<TTool>(i)->Caption;
        return s;
    }
    int Updates = 0;

protected:
    void Update(TCollectionItem*) override { ++Updates; }
};

class TOther : public TPersistent {};

TEST(Persistent, AssignBetweenUnrelatedKindsRaisesTheAssignmentError)
{
    TOther other;
    TToolItems tools;
    try {
        tools.Assign(other);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"Cannot assign a TOther to a TToolItems");
    }
    try {
        other.Assign(nullptr);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"Cannot assign a nil to a TOther");
    }
}

TEST(Persistent, CollectionKeepsUniqueIdsAndMovesItems)
{
    TToolItems tools;
    tools.Add(u"a");
    tools.Add(u"b");
    tools.Add(u"c");
    EXPECT_EQ(tools.Items(2)->ID(), 2);
    // This drops "b", whose ID was 1. The next item gets 3, though only two items remain and 1 is
    // free.
    tools.Delete(1);
    TTool* d = tools.Add(u"d");
    EXPECT_EQ(d->ID(), 3) << "IDs are never reused";
    EXPECT_EQ(tools.FindItemID(3), d);
    EXPECT_EQ(tools.FindItemID(1), nullptr);
    EXPECT_EQ(d->Index(), 2);
    EXPECT_EQ(d->Collection(), &tools);

    // Moving index 2 to 0 shifts the others up: a,c,d becomes d,a,c.
    d->SetIndex(0);
    EXPECT_EQ(tools.Captions(), u"d,a,c") << "the index setter moves the item";
    auto* e = static_cast<TTool*>(tools.Insert(1));
    e->Caption = u"e";
    EXPECT_EQ(tools.Captions(), u"d,e,a,c");
    // Four items are held now, so 4 is the first index out of range.
    EXPECT_THROW(tools.Items(4), EListError);
    EXPECT_THROW(tools.Insert(9), EListError);
    tools.Remove(e);
    EXPECT_EQ(tools.Captions(), u"d,a,c");

    TToolItems copy;
    copy.Add(u"old");
    // Zeroed after the Add, so that only what Assign notifies is counted.
    copy.Updates = 0;
    copy.Assign(tools);
    EXPECT_EQ(copy.Captions(), u"d,a,c") << "Assign clears and copies";
    EXPECT_EQ(copy.Updates, 1) << "one notification for the whole assignment";
    EXPECT_NE(copy.Items(0), tools.Items(0));
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}

TEST(Stream, MemoryStreamIntegersAndSoftEnds)
{
    TMemoryStream stream;
    stream.WriteInt32(3);
    stream.WriteInt32(-2);
    stream.WriteBytes("abc");
    // The length is given because the text holds zero bytes, which would end a plain literal.
    // "abc" stands apart since its letters would otherwise be read as more hex digits of \xFF.
    EXPECT_EQ(stream.Bytes(), std::string("\x03\0\0\0\xFE\xFF\xFF\xFF" "abc", 11)) << "little-endian";
    stream.SetPosition(0);
    EXPECT_EQ(stream.ReadInt32(), 3);
    EXPECT_EQ(stream.ReadInt32(), -2);
    uint8_t b = 0;
    EXPECT_TRUE(stream.ReadByte(b));
    EXPECT_EQ(b, 'a');
    char buffer[8];
    // Nine of the 11 bytes are read by now (4 + 4 + 1), which leaves "bc".
    EXPECT_EQ(stream.Read(buffer, 8), 2) << "a read past the end returns what there is";
    EXPECT_FALSE(stream.ReadByte(b));
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    // Two bytes remain from here, too few for an integer: unlike Read, ReadInt32 raises instead of
    // returning less.
    stream.SetPosition(9);
    EXPECT_THROW(stream.ReadInt32(), EReadError);
    // Cutting below the current position pulls the position back to the new end.
    stream.SetSize(4);
    EXPECT_EQ(stream.Position(), 4);
    // Two past the end of 4 is 6, so "z" lands there, bytes 4 and 5 become zeros and the size 7.
    stream.Seek(2, TSeekOrigin::soEnd);
    stream.WriteBytes("z");
    EXPECT_EQ(stream.Bytes(), std::string("\x03\0\0\0\0\0z", 7)) << "a gap is filled with zeros";
}

TEST(Stream, FileStreamReadsWritesAndReportsOpenFailures)
{
    TempFolder folder;
    const String name = folder / "data.bin";
    {
        // Each stream lives in its own block, so the file is closed before the next one opens it.
        TFileStream out(name, FileMode::fmCreate);
        out.WriteInt32(0x01020304);
        out.WriteBytes("tail");
    }
    {
        TFileStream in(name, FileMode::fmOpenRead | FileMode::fmShareDenyWrite);
        EXPECT_EQ(in.Size(), 8);
        EXPECT_EQ(in.ReadInt32(), 0x01020304);
        // The integer took the first 4 of the 8 bytes, so the rest starts at "tail".
        EXPECT_EQ(in.ReadRest(), "tail");
        uint8_t b = 0;
        EXPECT_FALSE(in.ReadByte(b));
    }
    {
        TFileStream rw(name, FileMode::fmOpenReadWrite);
        rw.SetSize(2);
        EXPECT_EQ(rw.Size(), 2);
    }
    TMemoryStream copy;
    copy.LoadFromFile(name);
    // The low bytes of 0x01020304 come first in the file, so cutting it to 2 leaves 04 03.
    EXPECT_EQ(copy.Bytes(), "\x04\x03");
    try {
        TFileStream missing(folder / "missing.bin", FileMode::fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message().find(u"Cannot open file \""), String::npos);
    }
    // Creating a file does not make its missing folders, and the failure has an error type of its
    // own.
    EXPECT_THROW(TFileStream(folder / "no/such/folder.bin", FileMode::fmCreate), EFCreateError);
}

} // namespace
