// The undo-history file: its byte layout, a round trip of a real editing session, group numbers after
// a load, progress and abort, and a reader that refuses damaged and hostile files cleanly.
#include "engine/text/tests/StoreTestSupport.h"

#include "base/Zlib.h"

#include <zlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// Builds history images by hand.
struct Image {
    // The methods only append, so a test that needs a bad value can build a good record and
    // overwrite its bytes in place afterwards.
    Bytes Data;
    // Writes four bytes, lowest first: 42 becomes 2A 00 00 00 and -3 becomes FD FF FF FF. The cast
    // to unsigned keeps the shift of a negative value well defined. Returning the image lets calls
    // chain in file order.
    Image& I(int32_t v)
    {
        for (int k = 0; k < 4; ++k)
            Data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
        return *this;
    }
    Image& B(uint8_t v)
    {
        Data.push_back(v);
        return *this;
    }
    // The length prefix counts UTF-8 bytes, not characters: an e-acute followed by U+FFFD is two
    // characters but gets the prefix 5.
    Image& S(std::string_view utf8)
    {
        I(static_cast<int32_t>(utf8.size()));
        Data.insert(Data.end(), utf8.begin(), utf8.end());
        return *this;
    }
    // A record of 59 bytes with empty texts and no bookmarks; Offset is its only distinct value.
    Image& Plain(int32_t offset)
    {
        // Thirteen numbers, three single bytes and the group number make 13 * 4 + 3 + 4 = 59
        // bytes. Other tests rely on this size and on the single bytes starting at 52, so a change
        // to the record layout must be carried into both.
        I(offset).I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(0).B(0).B(0).B(0).I(0);
        return *this;
    }
    Bytes Compressed() const { return ZlibCompress(Data); }
};

// A zlib stream of image followed by zeroMegabytes MiB of zeros, made without compressing the zeros
// one by one: after a full flush deflate starts afresh, so one compressed MiB of zeros repeats.
Bytes ZeroBomb(const Bytes& image, size_t zeroMegabytes)
{
    const size_t mib = size_t(1) << 20;
    const std::vector<uint8_t> zeros(mib);
    z_stream zs{};
    EXPECT_EQ(deflateInit(&zs, Z_BEST_COMPRESSION), Z_OK);
    const auto deflateSome = [&](const uint8_t* data, size_t size, int flush) {
        // Each call must finish in one go, because there is no loop to drain the output. The spare
        // 64 bytes leave room for the marker that a flush adds behind the data.
        Bytes out(deflateBound(&zs, static_cast<uLong>(size)) + 64);
        // The cast only satisfies zlib's non-const input pointer; deflate does not write to its
        // input.
        zs.next_in = const_cast<Bytef*>(data);
        zs.avail_in = static_cast<uInt>(size);
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        // One check serves both uses: a flush returns Z_OK and the closing call returns
        // Z_STREAM_END. Input left over would mean the buffer was too small.
        EXPECT_NE(deflate(&zs, flush), Z_STREAM_ERROR);
        EXPECT_EQ(zs.avail_in, 0u);
        out.resize(out.size() - zs.avail_out);
        return out;
    };
    // This piece carries the zlib header as well as the image. The full flush ends it on a byte
    // boundary, which is what allows whole blocks to be appended as plain bytes.
    Bytes stream = deflateSome(image.data(), image.size(), Z_FULL_FLUSH);
    deflateSome(zeros.data(), mib, Z_FULL_FLUSH); // the first block may still differ
    // Taken from the second run of zeros and compared with a third. Equal bytes show that the
    // block no longer depends on what came before it, so copies of it can be strung together.
    const Bytes block = deflateSome(zeros.data(), mib, Z_FULL_FLUSH);
    EXPECT_EQ(deflateSome(zeros.data(), mib, Z_FULL_FLUSH), block);
    deflateSome(nullptr, 0, Z_FINISH); // only for deflateEnd; the end is written by hand below
    deflateEnd(&zs);
    // After a full flush nothing refers back, so the repeated MiB may follow the image directly.
    for (size_t i = 0; i < zeroMegabytes; ++i)
        stream.insert(stream.end(), block.begin(), block.end());
    // Read from the lowest bit, 0x03 holds the final-block flag 1 and the type 01 for fixed codes.
    // The seven zero bits after them are the end-of-block code, ten bits in all, padded to two
    // bytes.
    stream.insert(stream.end(), {0x03, 0x00}); // an empty final block with fixed codes
    // With a null buffer adler32 returns its starting value, which is 1 and not 0.
    const uLong start = adler32(0, nullptr, 0);
    uLong adler = adler32(start, image.data(), static_cast<uInt>(image.size()));
    const uLong zeroAdler = adler32(start, zeros.data(), static_cast<uInt>(mib));
    // Combining joins the checksum so far with that of one MiB of zeros as if the two had been
    // hashed in sequence, so a gigabyte of zeros is never read. With no zeros the image's own
    // checksum stands.
    for (size_t i = 0; i < zeroMegabytes; ++i)
        adler = adler32_combine(adler, zeroAdler, static_cast<z_off_t>(mib));
    // The zlib trailer stores the checksum highest byte first, the opposite of the numbers inside
    // the image.
    for (int k = 3; k >= 0; --k)
        stream.push_back(static_cast<uint8_t>(adler >> (8 * k)));
    return stream;
}

// The check is not fatal, so after a failed unpacking the caller still gets whatever is in the
// buffer and its own comparison fails as well.
Bytes Decompressed(const Bytes& stream)
{
    Bytes image;
    EXPECT_TRUE(ZlibDecompress(stream, image));
    return image;
}

// Compares what a file is expected to bring back. Group is stored too but left out here, because
// what matters after a load is which records belong together; GroupShape checks that without
// looking at the numbers themselves.
void ExpectSameStoredFields(const TUndoData& a, const TUndoData& b, const std::string& where)
{
    EXPECT_EQ(a.Offset, b.Offset) << where;
    EXPECT_EQ(a.OldAnchor, b.OldAnchor) << where;
    EXPECT_EQ(a.OldCaret, b.OldCaret) << where;
    EXPECT_EQ(a.NewAnchorOffset, b.NewAnchorOffset) << where;
    EXPECT_EQ(a.NewCaretOffset, b.NewCaretOffset) << where;
    EXPECT_EQ(a.OldText, b.OldText) << where;
    EXPECT_EQ(a.NewText, b.NewText) << where;
    EXPECT_EQ(a.OldBookmarks, b.OldBookmarks) << where;
    EXPECT_EQ(a.NewBookmarks, b.NewBookmarks) << where;
    EXPECT_EQ(a.OldLineEnding, b.OldLineEnding) << where;
    EXPECT_EQ(a.NewLineEnding, b.NewLineEnding) << where;
    EXPECT_EQ(a.BoxMode, b.BoxMode) << where;
}

// Which neighbouring records share a group: undo records oldest first, then redo records from the top.
std::vector<int> GroupShape(const TUndoList& list)
{
    std::vector<TUndoData> all = list.UndoRecords();
    // The redo stack has its top at the back, so reading it backwards continues the undo records
    // in the order in which the edits were made.
    all.insert(all.end(), list.RedoRecords().rbegin(), list.RedoRecords().rend());
    std::vector<int> shape;
    // Gives 0 for a record outside any group, 1 for the first of a group and 2 for one that
    // continues its predecessor's group. Groups 0, 7, 7, 8 become 0, 1, 2, 1, and so do 0, 3, 3,
    // 4.
    for (size_t i = 0; i < all.size(); ++i)
        shape.push_back(all[i].Group == 0 ? 0 : (i > 0 && all[i].Group == all[i - 1].Group ? 2 : 1));
    return shape;
}

class UndoHistoryFileTest : public testing::Test, protected EditFixture {
protected:
    void SetUp() override
    {
        // Set here and again in TearDown, so that a test neither starts with nor leaves behind
        // another grouping setting.
        SetUndoGrouping(false);
        std::random_device rd;
        // The random suffix keeps runs that share the temporary folder from using each other's
        // files.
        FFolder = fs::temp_directory_path() / ("vesk-history-" + std::to_string(rd()));
        fs::create_directories(FFolder);
    }
    void TearDown() override
    {
        SetUndoGrouping(false);
        // With an error code remove_all reports failure instead of throwing, so a file that cannot
        // be deleted does not fail the test.
        std::error_code ec;
        fs::remove_all(FFolder, ec);
    }
    String Path(const char* name) const { return (FFolder / name).u16string(); }
    void Write(const char* name, const Bytes& bytes) const
    {
        // Binary mode keeps line-feed bytes from being translated on Windows. The stream is a
        // temporary and closes at the end of the statement, so the file is complete when the test
        // goes on to load it.
        std::ofstream(FFolder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    Bytes Read(const char* name) const
    {
        // A file that cannot be opened reads as empty, so a comparison with expected bytes fails
        // instead of passing unnoticed.
        std::ifstream in(FFolder / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // An editing session that leaves records of every kind on both stacks.
    void EditASession()
    {
        Load(u"line one\nline two\nline three");
        Store.SetBookmark(1);
        Store.Replace(u"ONE", 5, 3);
        // After the replacement the lines start at 0, 9 and 18, so these carets stand right behind
        // the word "line" in each of them. The two typed characters take two and three bytes in
        // UTF-8.
        Carets({4, 13, 22});
        Store.ReplaceSelections(u"\u00E9\u3042", false);
        SelectBox({1, 0}, {3, 2});
        Store.SetSelText(String());
        Select(2, 2);
        Store.DeleteLeft();
        // Comes last so that the redo stack ends with a change of both the whole text and the line
        // ending. The two undos then move this step and the backspace to the redo stack.
        Store.SetText(u"new\r\ntext\r\n");
        Store.Undo();
        Store.Undo();
    }

    fs::path FFolder;
};

TEST_F(UndoHistoryFileTest, TheImageLayoutByteForByte)
{
    TUndoList empty;
    Bytes stream;
    empty.SaveToStream(stream);
    ASSERT_GE(stream.size(), 2u);
    EXPECT_EQ(stream[0], 0x78) << "a zlib stream with a 32 KiB window";
    EXPECT_EQ(stream[1], 0x9C) << "at the default level";
    EXPECT_EQ(Decompressed(stream), Bytes(8, 0)) << "an empty history is two zero counts";

    TUndoList list;
    TUndoData r;
    // Offsets, positions and the bookmark all get different numbers, so two fields written in the
    // wrong order change the expected bytes.
    r.Offset = 1;
    r.OldAnchor = {2, 3, 4};
    r.OldCaret = {5, 6, 7};
    r.NewAnchorOffset = 8;
    r.NewCaretOffset = 9;
    r.OldText = u"ab\n";
    r.NewText = String(u"\u00E9") + u'\xD800'; // an unpaired surrogate is written as U+FFFD
    r.OldBookmarks = {10};
    r.OldLineEnding = 0;
    r.NewLineEnding = 2;
    r.BoxMode = 1;
    // These and Kind are filled in on purpose: if one of them were written, the image would grow
    // and the comparison would fail.
    r.ChangesRaised = {1, 1};
    r.Selections = {TSelection()};
    r.Kind = 1;
    // Starting from 41 makes the group opened next number 42, the value expected behind the three
    // single bytes.
    UndoGroupNumber = 41;
    BeginUndoGroup();
    list.Push(r);
    EndUndoGroup();
    stream.clear();
    list.SaveToStream(stream);
    // In order: the undo count, the record, and a redo count of zero. The record has 59 fixed
    // bytes plus 3 and 5 bytes of text and one bookmark of 4, which with the two counts makes 79
    // bytes.
    const Bytes expected = Image()
                               .I(1)
                               .I(1).I(2).I(3).I(4).I(5).I(6).I(7).I(8).I(9)
                               .S("ab\n").S("\xC3\xA9\xEF\xBF\xBD")
                               .I(1).I(10).I(0)
                               .B(0).B(2).B(1)
                               .I(42)
                               .I(0)
                               .Data;
    EXPECT_EQ(Decompressed(stream), expected) << "counters, selections, kind and the save mark are not stored";
}

TEST_F(UndoHistoryFileTest, ARealSessionComesBackAndReplays)
{
    EditASession();
    const String atSave = Text();
    const TUndoList& live = Store.UndoList();
    // Guards the session itself: with an empty stack the loops below would compare nothing and
    // still pass.
    ASSERT_GE(live.UndoRecords().size(), 5u);
    ASSERT_EQ(live.RedoRecords().size(), 2u);
    Store.UndoList().SaveToFile(Path("session.his"));

    TUndoList loaded;
    loaded.LoadFromFile(Path("session.his"));
    // The sizes are fatal checks because the loops index both lists by the live one's size.
    ASSERT_EQ(loaded.UndoRecords().size(), live.UndoRecords().size());
    ASSERT_EQ(loaded.RedoRecords().size(), live.RedoRecords().size());
    for (size_t i = 0; i < live.UndoRecords().size(); ++i)
        ExpectSameStoredFields(loaded.UndoRecords()[i], live.UndoRecords()[i], "undo record " + std::to_string(i));
    for (size_t i = 0; i < live.RedoRecords().size(); ++i)
        ExpectSameStoredFields(loaded.RedoRecords()[i], live.RedoRecords()[i], "redo record " + std::to_string(i));
    EXPECT_EQ(GroupShape(loaded), GroupShape(live)) << "the same records form groups";
    // Kind and Saved are not in the file, so loaded records must come out with these fixed values,
    // whatever the live ones held.
    for (const auto* stack : {&loaded.UndoRecords(), &loaded.RedoRecords()}) {
        for (const TUndoData& record : *stack) {
            EXPECT_EQ(record.Kind, 2);
            EXPECT_EQ(record.Saved, 0);
            EXPECT_TRUE(record.ChangesRaised.empty() && record.ChangesLowered.empty() && record.Selections.empty());
        }
    }
    EXPECT_FALSE(loaded.IsSavedState());

    // The workspace restores the text, then loads its history: it replays both ways, counters untouched.
    Store.UndoList().LoadFromFile(Path("session.his"));
    // Taken after the load and before any undo. Ten lines are more than the text has at any point,
    // so lines past its end are compared too.
    std::vector<uint16_t> counters;
    for (int32_t line = 0; line < 10; ++line)
        counters.push_back(Store.ChangedLines().Get(line));
    Store.Undo();
    // Loaded records carry no counter changes, so undoing one must leave the counters as they
    // were.
    for (int32_t line = 0; line < 10; ++line)
        EXPECT_EQ(Store.ChangedLines().Get(line), counters[static_cast<size_t>(line)]) << "line " << line;
    while (Store.CanUndo())
        Store.Undo();
    EXPECT_EQ(Text(), u"line one\nline two\nline three");
    EXPECT_EQ(Store.GetMarkedLines(), std::vector<int32_t>{1});
    EXPECT_EQ(Store.LineEnding(), leLF);
    // The bottom of a loaded history counts as the saved state: changed lines show as saved there.
    for (int32_t line = 0; line < 10; ++line)
        EXPECT_EQ(Store.ChangedLines().Get(line), std::min<uint16_t>(counters[static_cast<size_t>(line)], 1)) << "line " << line;
    while (Store.CanRedo())
        Store.Redo();
    EXPECT_EQ(Text(), u"new\ntext\n");
    EXPECT_EQ(Store.LineEnding(), leCRLF);
    // Shows that redo went past the state that was saved, so the redo half of the file was really
    // replayed.
    EXPECT_NE(Text(), atSave);
}

TEST_F(UndoHistoryFileTest, ANewGroupAfterALoadIsUndoneAlone)
{
    Load(u"abc");
    // Both insertions go to the front, so the group leaves "21abc".
    BeginUndoGroup();
    Store.Replace(u"1", 0, 0);
    Store.Replace(u"2", 0, 0);
    EndUndoGroup();
    const int32_t saved = Store.PeekUndo().Group;
    Bytes stream;
    Store.UndoList().SaveToStream(stream);

    // The next start of the program numbers its groups from 1 again.
    UndoGroupNumber = saved - 1;
    Store.UndoList().LoadFromStream(stream);
    BeginUndoGroup();
    Store.Replace(u"3", 0, 0);
    EndUndoGroup();
    // Record 1 is the last of the loaded group and now sits directly below the new one. With equal
    // numbers the first undo would take back all three insertions and give "abc" instead of
    // "21abc".
    EXPECT_NE(Store.PeekUndo().Group, Store.UndoList().UndoRecords()[1].Group);
    Store.Undo();
    EXPECT_EQ(Text(), u"21abc") << "one undo takes back one action";
    Store.Undo();
    EXPECT_EQ(Text(), u"abc");
}

TEST_F(UndoHistoryFileTest, ProgressReportsCompressedBlocksAndAbortStopsTheSave)
{
    // A fixed seed makes the stream the same on each run. Noise is needed because repetitive text
    // would shrink below one block and yield no report at all.
    std::mt19937 rng(7);
    String noise;
    // The characters run from '!' to 'z', one UTF-8 byte each, so the text takes exactly 300000
    // bytes in the image. With 90 different values it packs to roughly 245,000 bytes, enough for
    // three full blocks.
    for (int i = 0; i < 300000; ++i)
        noise += static_cast<char16_t>(u'!' + rng() % 90);
    TUndoList list;
    TUndoData r;
    r.NewText = noise;
    list.Push(r);

    std::vector<std::pair<int64_t, int64_t>> reports;
    list.OnSaveProgress = [&](TUndoList&, int64_t position, int64_t size, bool&) { reports.emplace_back(position, size); };
    Bytes stream;
    list.SaveToStream(stream);
    ASSERT_EQ(reports.size(), stream.size() / 65536) << "one report per full block of output";
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, 8 + 59 + 300000) << "the image's size";
        // The position may stand still between two reports but never go back, and the first report
        // must already show some input consumed.
        EXPECT_GE(reports[i].first, i == 0 ? 1 : reports[i - 1].first);
        EXPECT_LE(reports[i].first, reports[i].second);
    }

    Write("old.his", {1, 2, 3});
    int calls = 0;
    list.OnSaveProgress = [&](TUndoList&, int64_t, int64_t, bool& abort) {
        ++calls;
        abort = true;
    };
    EXPECT_THROW(list.SaveToFile(Path("old.his")), EHistoryWriteError);
    EXPECT_EQ(calls, 1) << "stopped at the first report";
    EXPECT_EQ(Read("old.his"), (Bytes{1, 2, 3})) << "an aborted save leaves the old file as it was";
    EXPECT_TRUE(list.OnSaveProgress) << "the handler stays assigned";

    list.OnSaveProgress = nullptr;
    list.SaveToFile(Path("old.his"));
    TUndoList back;
    back.LoadFromFile(Path("old.his"));
    ASSERT_EQ(back.UndoRecords().size(), 1u);
    EXPECT_EQ(back.UndoRecords()[0].NewText, noise);
    EXPECT_THROW(list.SaveToFile(Path("missing-folder/x.his")), EHistoryWriteError);
}

TEST_F(UndoHistoryFileTest, DamagedStreamsAreRefused)
{
    Bytes valid = Image().I(3).Plain(1).Plain(2).Plain(3).I(0).Compressed();
    // The last byte belongs to the checksum, so the records themselves still unpack correctly and
    // the damage shows only at the very end.
    Bytes badChecksum = valid;
    badChecksum.back() ^= 0xFF;
    const std::string plain = "This is a plain text file, not an undo history.\n";
    Bytes random(4096);
    std::mt19937 rng(11);
    for (uint8_t& b : random)
        b = static_cast<uint8_t>(rng());
    // The low four bits of a zlib header's first byte must be 8 for deflate; here they are 2.
    random[0] = 0x12; // never a zlib header

    // The flag tells which of the two errors is due: true where the bytes are not a valid zlib
    // stream, false where the input simply ends too early.
    const struct { const char* name; Bytes bytes; bool decompression; } cases[] = {
        {"plain text", Bytes(plain.begin(), plain.end()), true},
        {"random bytes", random, true},
        {"a wrong checksum", badChecksum, true},
        {"an empty file", {}, false},
        {"cut inside the compressed data", Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(valid.size() / 2)),
         false},
    };
    for (const auto& c : cases) {
        TUndoList list;
        list.Push(TUndoData()); // the load empties the stacks first
        Write("damaged.his", c.bytes);
        try {
            list.LoadFromFile(Path("damaged.his"));
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const EHistoryDecompressionError&) {
            EXPECT_TRUE(c.decompression) << c.name;
        } catch (const EHistoryReadError&) {
            EXPECT_FALSE(c.decompression) << c.name;
        }
        // A stream cut in its compressed form may still yield some whole records. How many depends
        // on how the compressor laid out the data, so only the upper limit is checked.
        EXPECT_LE(list.UndoRecords().size(), 3u) << c.name;
        // After a decompression error nothing may remain. This matters most for the wrong
        // checksum, where all three records could be read before the error was known.
        if (c.decompression) {
            EXPECT_FALSE(list.CanUndo()) << c.name;
        }
        EXPECT_FALSE(list.CanRedo()) << c.name;
    }
    TUndoList list;
    EXPECT_THROW(list.LoadFromFile(Path("no-such-file.his")), EHistoryReadError);
}

TEST_F(UndoHistoryFileTest, ATruncatedHistoryKeepsTheCompleteRecords)
{
    // Five records with texts and bookmarks; a cut anywhere keeps exactly the records before it.
    Load(u"abc\ndef");
    Store.SetBookmark(1);
    // Each step replaces one character with two, so the text grows and the next offset stays
    // valid. From the second step on the old text is the e-acute typed before it.
    for (int i = 0; i < 5; ++i)
        Store.Replace(u"x\u00E9", i, 1);
    Bytes stream;
    Store.UndoList().SaveToStream(stream);
    const Bytes image = Decompressed(stream);
    std::vector<size_t> ends; // where each record ends in the image
    // Saving the first k records gives an image that ends with the four bytes of an empty redo
    // stack; without them its size is the place where record k ends in the full image.
    for (size_t k = 1; k <= 5; ++k) {
        TUndoList part;
        for (size_t i = 0; i < k; ++i)
            part.Push(Store.UndoList().UndoRecords()[i]);
        Bytes s;
        part.SaveToStream(s);
        ends.push_back(Decompressed(s).size() - 4);
    }
    // Even the longest cut lacks one byte of the final redo count, so each of these loads must
    // throw, including those that hold all five records.
    for (size_t cut = 0; cut < image.size(); ++cut) {
        // The cut image is compressed anew into a complete stream, so it is the reading of
        // records, not the unpacking, that runs into the end.
        const Bytes truncated = ZlibCompress(std::span(image.data(), cut));
        TUndoList list;
        EXPECT_THROW(list.LoadFromStream(truncated), EHistoryReadError) << "cut at " << cut;
        // A record counts as complete when its end is at or before the cut: a cut exactly at the
        // first end keeps one record, and one byte less keeps none.
        const size_t complete = static_cast<size_t>(std::count_if(ends.begin(), ends.end(), [&](size_t e) { return e <= cut; }));
        ASSERT_EQ(list.UndoRecords().size(), complete) << "cut at " << cut;
        for (size_t i = 0; i < complete; ++i) {
            ExpectSameStoredFields(list.UndoRecords()[i], Store.UndoList().UndoRecords()[i], "cut " + std::to_string(cut));
        }
    }
    // The middle of the third record, as the cut-off file of a crash would hold it.
    TUndoList list;
    // Halfway between the ends of records two and three lies inside record three, so two remain.
    EXPECT_THROW(list.LoadFromStream(ZlibCompress(std::span(image.data(), (ends[1] + ends[2]) / 2))), EHistoryReadError);
    EXPECT_EQ(list.UndoRecords().size(), 2u);
}

TEST_F(UndoHistoryFileTest, HostileCountsAndFieldsFailCleanly)
{
    // Appends a plain record and then overwrites one field, leaving its length at 59 bytes
    // whatever the value.
    const auto record = [](Image& image, int field, int32_t value) {
        // Field indexes of a plain record: 0 Offset, 1-6 positions, 7-8 new offsets, 9-10 text
        // lengths, 11-12 bookmark counts; bytes 13-15 line endings and box flag.
        image.Plain(5);
        const size_t start = image.Data.size() - 59;
        // The first thirteen fields take four bytes each, so field 9 starts at byte 36. The
        // single-byte fields follow from byte 52, so field 14 is byte 53.
        if (field < 13) {
            for (int k = 0; k < 4; ++k)
                image.Data[start + 4 * static_cast<size_t>(field) + static_cast<size_t>(k)] =
                    static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
        } else {
            image.Data[start + 52 + static_cast<size_t>(field - 13)] = static_cast<uint8_t>(value);
        }
    };
    // Behind the second text's length there are 15 bytes of its own record, 59 of the next and 4
    // of the redo count, 78 in all, so a length of 100 is just too long. The large bookmark count
    // is divided by 4 so that its size in bytes still fits in 32 bits and has to be measured
    // against the rest.
    const struct { const char* name; int field; int32_t value; bool fails; } cases[] = {
        {"a string longer than the rest", 9, INT32_MAX, true},
        {"a string a little longer than the rest", 10, 100, true},
        {"a bookmark count beyond the rest", 11, INT32_MAX / 4, true},
        {"a negative bookmark count", 12, -3, true},
        {"a line ending that does not exist", 14, 3, true},
        {"a box flag of 2", 15, 2, true},
        {"a negative position", 3, -1, true},
        {"a negative offset", 0, -7, true},
        {"a negative string length reads as empty", 9, -5, false},
    };
    for (const auto& c : cases) {
        Image image;
        // The altered record stands between two good ones: the first must survive a failure, and
        // the third shows whether reading goes on at the right byte.
        image.I(3).Plain(1);
        record(image, c.field, c.value);
        image.Plain(3).I(0);
        TUndoList list;
        if (c.fails) {
            EXPECT_THROW(list.LoadFromStream(image.Compressed()), EHistoryReadError) << c.name;
            EXPECT_EQ(list.UndoRecords().size(), 1u) << c.name << ": the record before stays";
        } else {
            list.LoadFromStream(image.Compressed());
            ASSERT_EQ(list.UndoRecords().size(), 3u) << c.name;
            EXPECT_TRUE(list.UndoRecords()[1].OldText.empty()) << c.name;
            EXPECT_EQ(list.UndoRecords()[2].Offset, 3) << c.name << ": nothing more was read for it";
        }
    }
    // The counts are not trusted to be complete: whole records that are present stay loaded even
    // when the count promised far more, or when the redo count behind them is negative.
    const struct { const char* name; Bytes image; size_t undo; } counts[] = {
        {"a huge undo count with nothing behind it", Image().I(INT32_MAX).Data, 0},
        {"a huge undo count with two records", Image().I(INT32_MAX).Plain(1).Plain(2).Data, 2},
        {"a negative undo count", Image().I(-1).Data, 0},
        {"a negative redo count", Image().I(1).Plain(1).I(-1).Data, 1},
        {"a redo count beyond the rest", Image().I(0).I(1000000).Plain(1).Data, 0},
    };
    for (const auto& c : counts) {
        TUndoList list;
        EXPECT_THROW(list.LoadFromStream(ZlibCompress(c.image)), EHistoryReadError) << c.name;
        EXPECT_EQ(list.UndoRecords().size(), c.undo) << c.name;
    }
}

// A history of a few hundred bytes can unpack to gigabytes. It was unpacked whole before a record was
// read; now records are read as they arrive and the unpacking stops at the bound.
TEST_F(UndoHistoryFileTest, AHistoryPastItsBoundIsRefused)
{
    const Bytes image = Image().I(1).Plain(4).I(0).Data;
    {
        SCOPED_TRACE("the bomb's making: a small one unpacks to the image and its zeros");
        Bytes out;
        ASSERT_TRUE(ZlibDecompress(ZeroBomb(image, 2), out));
        // The image is 4 + 59 + 4 = 67 bytes, followed by exactly 2 MiB.
        ASSERT_EQ(out.size(), image.size() + (size_t(2) << 20));
        EXPECT_TRUE(std::equal(image.begin(), image.end(), out.begin()));
    }
    const size_t mib = size_t(1) << 20, bound = TUndoList::MaxHistoryImageSize;
    // The second record has its nine numbers and then claims a text of 2 MiB, twice the bound it
    // is loaded with, while nothing follows the length.
    const Bytes longText = Image().I(2).Plain(4).I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(0).I(2 << 20).Data;
    // The image member is a reference, so the images must be named variables that outlive the
    // table. The first case also shows that bytes behind a complete history are no error as long
    // as they stay within the bound.
    const struct { const char* name; const Bytes& image; size_t zeroMegabytes, bound; bool refused; } cases[] = {
        {"zeros behind the records within the bound", image, 2, bound, false},
        {"the same past a small bound", image, 2, mib, true},
        {"more than a gigabyte of zeros behind the records", image, (bound >> 20) + 64, bound, true},
        {"a text longer than the bound, refused before it is unpacked", longText, 0, mib, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = ZeroBomb(c.image, c.zeroMegabytes);
        TUndoList list;
        if (c.refused)
            EXPECT_THROW(list.LoadFromStream(stream, c.bound), EHistoryReadError);
        else
            list.LoadFromStream(stream, c.bound);
        // Holds for refused streams too: passing the bound keeps the records already read, unlike
        // a decompression error, which leaves none.
        ASSERT_EQ(list.UndoRecords().size(), 1u) << "the complete record stays";
        EXPECT_EQ(list.UndoRecords()[0].Offset, 4);
    }
}

} // namespace
