// TStringBuffer: capacity growth, the NUL behind the text, and the out-of-memory limit of Insert.
#include "engine/text/OutOfMemory.h"
#include "engine/text/StringBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <functional>
#include <vector>

#include <random>

namespace {

void ExpectNulBehindText(const TStringBuffer& b, const char* name)
{
    EXPECT_EQ(b.Get(b.Length()), u'\0') << name;
}

TEST(StringBufferTest, CapacityIsNeverBelowTwo)
{
    const struct { const char* name; int32_t requested, expected; } cases[] = {
        {"zero", 0, 2}, {"one", 1, 2}, {"two", 2, 2}, {"ten", 10, 10},
    };
    for (const auto& c : cases) {
        TStringBuffer b(c.requested);
        EXPECT_EQ(b.GetCapacity(), c.expected) << c.name;
        EXPECT_EQ(b.Length(), 0) << c.name;
        ExpectNulBehindText(b, c.name);
    }
}

TEST(StringBufferTest, AppendDoublesUntilTextAndNulFit)
{
    TStringBuffer b(2);
    const char16_t* p = b.Append(u"abcde");
    EXPECT_EQ(b.GetCapacity(), 8) << "2, 4, 8: the first that holds 5 + 1";
    EXPECT_EQ(p, b.GetPtr(0));
    EXPECT_EQ(b.GetText(), u"abcde");
    ExpectNulBehindText(b, "after append");
    b.AppendChars(u"xyz", 2);
    EXPECT_EQ(b.GetText(), u"abcdexy");
    EXPECT_EQ(b.GetCapacity(), 8);
}

TEST(StringBufferTest, InsertAndDeleteKeepTheNul)
{
    const struct { const char* name; int32_t index; const char16_t* text; const char16_t* expected; } inserts[] = {
        {"at the end appends", 3, u"XY", u"abcXY"},
        {"at 0 moves everything", 0, u"XY", u"XYabc"},
        {"in the middle", 1, u"XY", u"aXYbc"},
    };
    for (const auto& c : inserts) {
        TStringBuffer b(2);
        b.Insert(0, u"abc");
        b.Insert(c.index, c.text);
        EXPECT_EQ(b.GetText(), c.expected) << c.name;
        ExpectNulBehindText(b, c.name);
    }
    TStringBuffer b(2);
    b.Insert(0, u"abcdef");
    b.Delete(1, 2);
    EXPECT_EQ(b.GetText(), u"adef");
    ExpectNulBehindText(b, "after delete");
    const int32_t capacity = b.GetCapacity();
    b.Delete(0, 4);
    EXPECT_EQ(b.GetCapacity(), capacity) << "capacity only grows";
    EXPECT_EQ(b.Copy(0, 0), u"");
    b.Clear();
    ExpectNulBehindText(b, "after clear");
}

TEST(StringBufferTest, InsertPastTheLimitRaisesBeforeAnythingChanges)
{
    TStringBuffer b(2);
    b.Insert(0, u"abc");
    const char16_t dummy[4] = u"xyz";
    // The count is checked before s is read, so a short source with a huge count is safe here.
    EXPECT_THROW(b.Insert(1, dummy, MaxBufferLength - 2), EOutOfMemory);
    EXPECT_EQ(b.GetText(), u"abc");
    EXPECT_EQ(b.GetCapacity(), 4);
    EXPECT_THROW(b.Insert(0, dummy, INT32_MAX), EOutOfMemory) << "no 32-bit overflow in the check";
    EXPECT_EQ(b.GetText(), u"abc");
}

TEST(StringBufferTest, CopyGetAndGetPtr)
{
    TStringBuffer b(4);
    b.Insert(0, u"hello world");
    EXPECT_EQ(b.Copy(6, 5), u"world");
    EXPECT_EQ(b.Get(4), u'o');
    EXPECT_EQ(*b.GetPtr(6), u'w');
}

TEST(StringBufferTest, ExchangeTradesTheRangeForTheGivenUnits)
{
    // Wherever the gap stands and whichever text is longer, the buffer reads as the range replaced and
    // the string holds exactly the removed units; growing past the capacity keeps both.
    const struct {
        const char* name;
        int32_t gap; // where an edit left the gap before the exchange
        int32_t index, count;
        String text;
    } cases[] = {
        {"same length, gap at the end", 12, 2, 5, u"ABCDE"},
        {"shorter, gap before the range", 1, 3, 6, u"xy"},
        {"longer, gap inside the range", 5, 2, 4, u"0123456789"},
        {"longer than the room left", 12, 0, 1, String(40, u'L')},
        {"nothing removed", 7, 4, 0, u"new"},
        {"nothing given", 0, 1, 10, u""},
        {"the whole text", 6, 0, 12, u"whole"},
        {"at the end", 3, 12, 0, u"tail"},
    };
    for (const auto& c : cases) {
        TStringBuffer b(16);
        const String start = u"abcdefghijkl";
        b.Insert(0, start);
        b.Insert(c.gap, u"#");
        b.Delete(c.gap, 1);
        ASSERT_EQ(b.GapStart(), c.gap) << c.name;
        String text = c.text;
        b.Exchange(c.index, c.count, text);
        String expected = start;
        expected.replace(static_cast<size_t>(c.index), static_cast<size_t>(c.count), c.text);
        EXPECT_EQ(b.GetText(), expected) << c.name;
        EXPECT_EQ(text, start.substr(static_cast<size_t>(c.index), static_cast<size_t>(c.count))) << c.name;
        EXPECT_EQ(b.Length(), static_cast<int32_t>(expected.size())) << c.name;
        ExpectNulBehindText(b, c.name);
        b.Insert(b.Length(), u"!");
        EXPECT_EQ(b.GetText(), expected + u"!") << c.name << ": edits go on from the new state";
    }
}

TEST(StringBufferTest, EditsInAnyOrderReadBackAsOneText)
{
    // Insertions and deletions leave the gap where they happened; every reader must see the text as
    // if it were one block: single units, copies and views across the gap, the block pointer, the NUL.
    std::mt19937 rng(99);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    TStringBuffer b(2);
    String model;
    for (int step = 0; step < 3000; ++step) {
        const int32_t at = pick(0, static_cast<int32_t>(model.size()));
        if (pick(0, 2) != 0 || model.empty()) {
            String piece(static_cast<size_t>(pick(1, 9)), u'a');
            for (char16_t& c : piece)
                c = static_cast<char16_t>(u'a' + pick(0, 25));
            b.Insert(at, piece);
            model.insert(static_cast<size_t>(at), piece);
        } else {
            const int32_t count = pick(0, std::min<int32_t>(9, static_cast<int32_t>(model.size()) - at));
            b.Delete(at, count);
            model.erase(static_cast<size_t>(at), static_cast<size_t>(count));
        }
        ASSERT_EQ(b.Length(), static_cast<int32_t>(model.size())) << step;
        // A slice of the idle gap move: towards its index, by no more than its units.
        const int32_t gapBefore = b.GapStart(), towards = pick(0, b.Length()), units = pick(1, 20);
        ASSERT_EQ(b.MoveGapTowards(towards, units), std::abs(towards - gapBefore) <= units) << step;
        ASSERT_EQ(b.GapStart(), towards < gapBefore ? std::max(towards, gapBefore - units)
                                                    : std::min(towards, gapBefore + units)) << step;
        // Reads move the gap down, or close it while no block behind it is out: every block a read
        // handed out since the last edit still holds its text, whatever was read after it.
        std::vector<std::pair<int32_t, const char16_t*>> blocks;
        for (int read = 0; read < 3; ++read) {
            const int32_t start = pick(0, b.Length());
            blocks.emplace_back(start, b.GetPtr(start));
            const int32_t viewAt = pick(0, b.Length());
            const int32_t viewCount = pick(0, b.Length() - viewAt);
            ASSERT_EQ(b.View(viewAt, viewCount), StringView(model).substr(static_cast<size_t>(viewAt), static_cast<size_t>(viewCount))) << step;
        }
        for (const auto& [start, block] : blocks)
            ASSERT_EQ(String(block), model.substr(static_cast<size_t>(start))) << step << ": the block read at " << start;
        const int32_t from = pick(0, b.Length());
        const int32_t count = pick(0, b.Length() - from);
        ASSERT_EQ(b.Copy(from, count), model.substr(static_cast<size_t>(from), static_cast<size_t>(count))) << step;
        ASSERT_EQ(b.Get(from), from < b.Length() ? model[static_cast<size_t>(from)] : u'\0') << step;
        ASSERT_EQ(b.Get(b.Length()), u'\0') << step;
        if (step % 7 == 0) {
            ASSERT_EQ(b.View(from, count), StringView(model).substr(static_cast<size_t>(from), static_cast<size_t>(count))) << step;
        }
        if (step % 50 == 0) {
            ASSERT_EQ(String(b.GetPtr(0)), model) << step << ": one block up to the NUL";
            ASSERT_EQ(b.GetText(), model) << step;
        }
    }
    b.Append(u"!");
    EXPECT_EQ(String(b.GetPtr(0)), model + u"!");
}

TEST(StringBufferTest, GapMovesTowardsTheCaretInSlices)
{
    // A text taken over has its gap at the end; the caret of a freshly opened file stands at its start.
    String text(1000, u'a');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(u'a' + i % 26);
    const String original = text;
    text.reserve(1100);
    TStringBuffer b;
    b.Adopt(std::move(text));
    ASSERT_EQ(b.GapStart(), 1000);
    const struct { const char* name; int32_t index, units, gapAfter; bool reached; } steps[] = {
        {"a slice moves no further than its units", 100, 300, 700, false},
        {"the next slice", 100, 300, 400, false},
        {"the last slice stops at the index", 100, 300, 100, true},
        {"at the index: stays", 100, 300, 100, true},
        {"up again", 900, 300, 400, false},
        {"past the end means the end", 5000, 700, 1000, true},
        {"a negative index means the start", -4, 1000, 0, true},
    };
    for (const auto& c : steps) {
        EXPECT_EQ(b.MoveGapTowards(c.index, c.units), c.reached) << c.name;
        EXPECT_EQ(b.GapStart(), c.gapAfter) << c.name;
        EXPECT_EQ(b.GetText(), original) << c.name;
        EXPECT_EQ(String(b.GetPtr(900)), original.substr(900)) << c.name;
        ExpectNulBehindText(b, c.name);
    }
    // Typing at the start now finds the gap there.
    b.MoveGapTowards(0, 1000);
    b.Insert(0, u"x");
    EXPECT_EQ(b.GapStart(), 1);
    EXPECT_EQ(b.GetText(), u"x" + original);
}

// A reader that keeps a pointer into the text while window messages run holds the gap: the idle
// step's moves must not move the text under the pointer until the last hold ends.
TEST(StringBufferTest, HeldGapStaysUnderPointersReadBefore)
{
    String text(1000, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(u'a' + i % 26);
    const String original = text;
    text.reserve(1100);
    TStringBuffer b;
    b.Adopt(std::move(text));
    b.MoveGapTowards(0, 1000); // where the idle step leaves it for a caret at the start
    const char16_t* read = b.GetPtr(0);
    {
        const TGapHold outer(b);
        {
            const TGapHold inner(b);
            EXPECT_FALSE(b.MoveGapTowards(500, 1000)) << "nested: held";
            EXPECT_TRUE(b.MoveGapTowards(0, 1000)) << "already there";
        }
        EXPECT_TRUE(b.GapHeld()) << "the outer hold still holds";
        EXPECT_FALSE(b.MoveGapTowards(500, 1000));
        EXPECT_EQ(b.GapStart(), 0);
        EXPECT_EQ(String(read), original) << "the pointer read before still reads the text";
    }
    EXPECT_FALSE(b.GapHeld());
    EXPECT_TRUE(b.MoveGapTowards(500, 1000)) << "free again";
    EXPECT_EQ(b.GapStart(), 500);
    EXPECT_EQ(b.GetText(), original);
}

// A hold holds against reads too: a paint or a save that runs in the holder's progress report reads
// the text across the gap without moving any of it, so that the pointers the holder read before,
// on both sides of the gap, still read the text; once the hold is gone reads move the gap again.
TEST(StringBufferTest, ReadsUnderAHoldMoveNoText)
{
    constexpr int32_t Length = 10000, GapAt = 6000;
    String text(Length, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(u'a' + i % 26);
    const String original = text;
    const struct {
        const char* name;
        std::function<StringView(const TStringBuffer&)> read;
        int32_t from; // where the text read starts
    } cases[] = {
        {"the whole text as a view", [](const TStringBuffer& b) { return b.View(0, b.Length()); }, 0},
        {"a view across the gap", [](const TStringBuffer& b) { return b.View(GapAt - 10, 20); }, GapAt - 10},
        {"a block from the start", [](const TStringBuffer& b) { return StringView(b.GetPtr(0)); }, 0},
        {"a block just below the gap", [](const TStringBuffer& b) { return StringView(b.GetPtr(GapAt - 1)); }, GapAt - 1},
        {"a block behind the gap", [](const TStringBuffer& b) { return StringView(b.GetPtr(GapAt + 1)); }, GapAt + 1},
    };
    for (const auto& c : cases) {
        String copy = original;
        copy.reserve(Length + 500);
        TStringBuffer b;
        b.Adopt(std::move(copy));
        // What the holder reads before it lets messages run: below the gap and behind it.
        const char16_t* below = b.GetPtr(0);
        b.MoveGapTowards(GapAt, Length);
        const char16_t* behind = b.GetPtr(GapAt + 100);
        ASSERT_EQ(b.GapStart(), GapAt) << c.name;
        const String belowText(below, 100), behindText(behind);
        const uint64_t moved = b.MovedUnits();
        {
            const TGapHold hold(b);
            const StringView read = c.read(b);
            EXPECT_EQ(read, StringView(original).substr(static_cast<size_t>(c.from), read.size())) << c.name;
            EXPECT_EQ(c.read(b), read) << c.name << ": read again";
            EXPECT_EQ(b.GapStart(), GapAt) << c.name << ": the gap stays";
            EXPECT_EQ(b.MovedUnits(), moved) << c.name << ": no text moved";
            EXPECT_EQ(String(below, 100), belowText) << c.name << ": the holder's pointer below the gap";
            EXPECT_EQ(String(behind), behindText) << c.name << ": the holder's pointer behind the gap";
        }
        EXPECT_EQ(String(b.GetPtr(0)), original) << c.name << ": unheld, read as before";
        EXPECT_NE(b.GapStart(), GapAt) << c.name << ": unheld, the read moves the gap again";
        b.Insert(0, u"!");
        EXPECT_EQ(b.GetText(), u"!" + original) << c.name;
        {
            const TGapHold hold(b);
            EXPECT_EQ(String(b.GetPtr(0)), u"!" + original) << c.name << ": a later hold reads the text as it is now";
        }
    }
}

// A read far below a gap that stands near the end (where the idle step put it for a caret on the last
// rows) must not carry the whole text across it: the paint of the top rows would copy the document.
TEST(StringBufferTest, AReadFarBelowTheGapMovesTheShorterSide)
{
    constexpr int32_t Length = 100000;
    String text(Length, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(u'a' + i % 26);
    const String original = text;
    const struct {
        const char* name;
        int32_t gap, read;
        int32_t behindRead; // a block read there first (-1: none)
        int32_t gapAfter;
        uint64_t moved;
    } cases[] = {
        {"near the end, read at the start: closed at the end", Length - 100, 0, -1, Length, 100},
        {"in the middle, read above it: moved down to the read", Length / 2, Length / 2 - 300, -1, Length / 2 - 300, 300},
        {"near the start, read at the start: moved down", 200, 0, -1, 0, 200},
        {"a block out behind the gap keeps it from closing", Length - 100, 0, Length - 50, 0, Length - 100},
    };
    for (const auto& c : cases) {
        String copy = original;
        copy.reserve(Length + 1000);
        TStringBuffer b;
        b.Adopt(std::move(copy));
        b.MoveGapTowards(c.gap, Length);
        ASSERT_EQ(b.GapStart(), c.gap) << c.name;
        const char16_t* behind = c.behindRead >= 0 ? b.GetPtr(c.behindRead) : nullptr;
        const uint64_t before = b.MovedUnits();
        EXPECT_EQ(String(b.GetPtr(c.read)), original.substr(static_cast<size_t>(c.read))) << c.name;
        EXPECT_EQ(b.GapStart(), c.gapAfter) << c.name;
        EXPECT_EQ(b.MovedUnits() - before, c.moved) << c.name;
        if (behind) {
            EXPECT_EQ(String(behind), original.substr(static_cast<size_t>(c.behindRead))) << c.name;
        }
        // A view across the gap follows the same rule.
        b.MoveGapTowards(c.gap, Length);
        const uint64_t beforeView = b.MovedUnits();
        EXPECT_EQ(b.View(c.read, Length - c.read), StringView(original).substr(static_cast<size_t>(c.read))) << c.name;
        if (!behind) {
            EXPECT_EQ(b.MovedUnits() - beforeView, c.moved) << c.name << " (view)";
        }
    }
}

// The room a loader lays in front of the text, written once by the idle step: only the part the gap
// still covers is written (what the gap left behind holds text), nothing at all while a hold is on, and
// the text reads the same throughout.
TEST(StringBufferTest, FreshRoomIsWrittenOnlyWhereTheGapStillCoversIt)
{
    constexpr int32_t Room = 100, Units = 50;
    constexpr char16_t Untouched = u'#'; // stands for a page nothing has written
    const struct {
        const char* name;
        std::function<void(TStringBuffer&)> before; // what happens to the buffer before the writes
        int32_t untouched;                          // units of the room that nothing wrote before
    } cases[] = {
        {"the gap where the open left it", [](TStringBuffer&) {}, Room},
        {"the gap moved into the text", [](TStringBuffer& b) { b.MoveGapTowards(30, 30); }, Room - 30},
        {"text typed into the room", [](TStringBuffer& b) { b.Insert(0, u"0123456789"); }, Room - 10},
        {"the gap moved there and back", [](TStringBuffer& b) { b.MoveGapTowards(40, 40); b.MoveGapTowards(0, 40); }, Room - 40},
    };
    for (const auto& c : cases) {
        TTextBlock block;
        block.Block = std::make_unique_for_overwrite<char16_t[]>(Room + Units + 1);
        char16_t* const units = block.Block.get();
        std::fill_n(units, Room, Untouched);
        block.Text = units + Room;
        String text;
        for (int32_t i = 0; i < Units; ++i)
            text.push_back(static_cast<char16_t>(u'a' + i % 26));
        std::copy(text.begin(), text.end(), block.Text);
        block.Text[Units] = 0;
        block.Length = block.Capacity = Units;
        block.Front = Room;
        TStringBuffer b;
        b.Adopt(std::move(block));
        ASSERT_TRUE(b.HasFreshRoom()) << c.name;
        c.before(b);
        const String expected = b.GetText();
        const int32_t gapAt = b.GapStart();
        {
            TGapHold hold(b);
            EXPECT_TRUE(b.WriteFreshRoom(1000)) << c.name << ": held, it waits";
            EXPECT_EQ(std::count(units, units + Room, Untouched), c.untouched) << c.name << ": held, nothing written";
        }
        int slices = 0;
        while (b.WriteFreshRoom(16))
            ++slices;
        EXPECT_FALSE(b.HasFreshRoom()) << c.name;
        EXPECT_GE(slices, (c.untouched - 1) / 16) << c.name << ": a slice at a time";
        EXPECT_EQ(std::count(units, units + Room + Units + 1, Untouched), 0) << c.name;
        EXPECT_EQ(b.GetText(), expected) << c.name;
        EXPECT_EQ(b.GapStart(), gapAt) << c.name << ": the gap stays";
        ExpectNulBehindText(b, c.name);
        // The buffer goes on as before.
        b.Insert(b.Length(), u"!");
        EXPECT_EQ(b.GetText(), expected + u"!") << c.name;
    }
}

TEST(StringBufferTest, AdoptTakesTheStringsStorageAndItsSpareRoom)
{
    String text = u"taken over";
    text.reserve(100);
    const char16_t* storage = text.data();
    const auto capacity = static_cast<int32_t>(text.capacity());
    TStringBuffer b(2);
    b.Insert(0, u"old");
    const uint64_t stamp = b.Stamp();
    b.Adopt(std::move(text));
    EXPECT_EQ(b.GetText(), u"taken over");
    EXPECT_EQ(b.GetPtr(0), storage) << "no copy: the string's own units";
    EXPECT_EQ(b.GetCapacity(), capacity) << "sized from the string, not doubled past it";
    EXPECT_NE(b.Stamp(), stamp);
    ExpectNulBehindText(b, "after adopt");
    b.Insert(5, u"X");
    EXPECT_EQ(b.GetText(), u"takenX over");
    EXPECT_EQ(b.GetCapacity(), capacity) << "the spare room was the gap";
    b.Insert(0, String(200, u'y'));
    EXPECT_EQ(b.GetText(), String(200, u'y') + u"takenX over") << "growing past the string's storage";
    ExpectNulBehindText(b, "after growing");
}

TEST(StringBufferTest, OnBeforeChangeFiresOnceBeforeTheNextChangeAndNeverForReads)
{
    const struct { const char* name; std::function<void(TStringBuffer&)> change; } cases[] = {
        {"insert", [](TStringBuffer& b) { b.Insert(1, u"x"); }},
        {"delete", [](TStringBuffer& b) { b.Delete(1, 1); }},
        {"clear", [](TStringBuffer& b) { b.Clear(); }},
        {"append", [](TStringBuffer& b) { b.Append(u"x"); }},
        {"adopt", [](TStringBuffer& b) { b.Adopt(String(u"new")); }},
    };
    for (const auto& c : cases) {
        TStringBuffer b(2);
        b.Insert(0, u"abcdef");
        b.Insert(3, u"-"); // a gap in the middle, which the reads below move
        String seen;
        int calls = 0;
        b.OnBeforeChange = [&] {
            ++calls;
            seen = b.GetText();
        };
        (void)b.GetPtr(1);
        (void)b.View(0, b.Length());
        (void)b.Copy(2, 3);
        EXPECT_EQ(calls, 0) << c.name << ": reads change nothing";
        c.change(b);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(seen, u"abc-def") << c.name << ": called while the text was still as it was";
        c.change(b);
        EXPECT_EQ(calls, 1) << c.name << ": only once";
    }
}

} // namespace
