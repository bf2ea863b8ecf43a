// Random, damaged and hostile history files through the reader, and whatever it accepts through undo
// and redo of a store: nothing crashes or reads past its input, a failure is always one of the history
// errors, and the store stays consistent. VESK_FUZZ_SECONDS runs it longer (for sanitizer builds).
#include "engine/text/tests/StoreTestSupport.h"
#include "test/TestSupport.h"

#include "base/Zlib.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>

namespace {

// The history of a short session with records of every kind on both stacks.
Bytes SessionHistory()
{
    EditFixture f;
    f.Load(u"alpha beta\ngamma\n\u3042\u3044\u3046\ndelta");
    f.Store.SetBookmark(2);
    f.Store.Replace(u"B", 6, 4);
    f.Carets({3, 14, 20});
    f.Store.ReplaceSelections(u"x\n", false);
    f.SelectBox({1, 0}, {4, 3});
    f.Store.SetSelText(String());
    f.Select(5, 5);
    f.Store.DeleteLeft();
    f.Store.SetText(u"other\r\ntext");
    f.Store.Undo();
    Bytes stream;
    f.Store.UndoList().SaveToStream(stream);
    return stream;
}

void Mutate(Bytes& bytes, std::mt19937& rng)
{
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    const int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        switch (pick(5)) {
        case 0: // a random byte
            bytes[pick(bytes.size())] = static_cast<uint8_t>(rng());
            break;
        case 1: // a 32-bit field at an extreme value
            if (bytes.size() >= 4) {
                static const int32_t extremes[] = {0, -1, 1, INT32_MAX, INT32_MIN, 65536, 3, 2};
                const int32_t v = extremes[pick(std::size(extremes))];
                const size_t at = pick(bytes.size() - 3);
                for (int k = 0; k < 4; ++k)
                    bytes[at + static_cast<size_t>(k)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
            }
            break;
        case 2: // cut off
            bytes.resize(pick(bytes.size()));
            break;
        case 3: // a piece removed
        {
            const size_t at = pick(bytes.size());
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 1 + pick(8))));
            break;
        }
        default: // random bytes put in
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(pick(bytes.size() + 1)), 1 + pick(8),
                         static_cast<uint8_t>(rng()));
            break;
        }
    }
}

TEST(UndoHistoryFuzzTest, DamagedHistoriesFailCleanlyAndWhatLoadsReplays)
{
    const Bytes valid = SessionHistory();
    Bytes image;
    ASSERT_TRUE(ZlibDecompress(valid, image));
    std::mt19937 rng(2024);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(FuzzSeconds());
    int runs = 0, loaded = 0, refused = 0;
    while (std::chrono::steady_clock::now() < until || runs < 50) {
        ++runs;
        Bytes input;
        switch (rng() % 3) {
        case 0: // random bytes, half of them behind a zlib header
            input.resize(rng() % 300);
            for (uint8_t& b : input)
                b = static_cast<uint8_t>(rng());
            if (rng() % 2 && input.size() >= 2) {
                input[0] = 0x78;
                input[1] = 0x9C;
            }
            break;
        case 1: // the compressed file damaged
            input = valid;
            Mutate(input, rng);
            break;
        default: // the history image damaged, compressed again
        {
            Bytes damaged = image;
            Mutate(damaged, rng);
            input = ZlibCompress(damaged);
            break;
        }
        }

        FixedWidthMeasurer measurer;
        TNotePadStrings store(&measurer);
        store.SetText(u"some text\nto replay\n\u3042 over\n");
        try {
            store.UndoList().LoadFromStream(input);
            ++loaded;
        } catch (const EHistoryFileError&) {
            ++refused;
        }
        for (const auto* stack : {&store.UndoList().UndoRecords(), &store.UndoList().RedoRecords()}) {
            for (const TUndoData& r : *stack) {
                ASSERT_GE(r.Offset, 0);
                ASSERT_TRUE(r.OldAnchor.Y >= 0 && r.OldCaret.X >= 0 && r.NewCaretOffset >= 0);
                ASSERT_TRUE(r.OldLineEnding <= 2 && r.NewLineEnding <= 2 && r.BoxMode <= 1);
                ASSERT_EQ(r.Kind, 2);
            }
        }
        // Records that do not belong to this text replay onto it as well as they can, never beyond it.
        for (int i = 0; i < 8 && store.CanUndo(); ++i)
            store.Undo();
        for (int i = 0; i < 8 && store.CanRedo(); ++i)
            store.Redo();
        store.FBoxMode = false;
        store.WrapAll();
        ExpectConsistentLines(store, "run " + std::to_string(runs));
        ASSERT_LE(store.Bookmarks().GetCount(), store.GetItem(store.GetCount() - 1)->LogicalLine + 1)
            << "bookmarks only on lines the text has";
        if (testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_GT(loaded, 0) << "some damage leaves a readable history";
    EXPECT_GT(refused, 0);
}

} // namespace
