// Edits whose work must grow with their size, not with its square. Counted in the bytes the program
// allocates, so that a list copied whole on every row shows without timing anything.
#include "engine/text/tests/StoreTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> AllocatedBytes{0};

} // namespace

// This program's own allocation functions: they count, and otherwise do what the standard ones do.
void* operator new(size_t size)
{
    AllocatedBytes += size;
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

class EditGrowthTest : public testing::Test, protected EditFixture {
protected:
    // The bytes one box paste of rows rows allocates, into a text of as many lines.
    size_t BoxPasteBytes(int32_t rows)
    {
        String text, box;
        for (int32_t i = 0; i < rows; ++i) {
            text += u"line\n";
            box += u"ab\n";
        }
        Load(text);
        Store.SetAnchorPoint({2, 0});
        Store.SetCaretPoint({2, 0});
        const size_t before = AllocatedBytes;
        Store.InsertBoxText(box);
        const size_t bytes = AllocatedBytes - before;
        EXPECT_EQ(Store.GetItem(rows - 1)->Length, 6) << rows << " rows: the last row got its piece";
        return bytes;
    }
};

// Each row of a box paste is laid out as an insertion of its own; the list of lines whose change
// counters rose was given room for just each one's lines, and so copied whole on every row: a paste
// of 700,000 rows had not ended after six minutes. Four times the rows may cost about four times the
// bytes, not sixteen.
TEST_F(EditGrowthTest, ABoxPasteAllocatesInProportionToItsRows)
{
    const size_t small = BoxPasteBytes(5000);
    const size_t large = BoxPasteBytes(20000);
    EXPECT_LT(large, small * 8) << small << " bytes for 5,000 rows, " << large << " for 20,000";
}

} // namespace
