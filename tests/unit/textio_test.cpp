// The text reader: DOS text-stream bytes in, line pieces of at most piece_max bytes out;
// and the CR LF writers.
#include "textio.hpp"

#include "platform.hpp"
#include "temp_dir.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Feeds byte strings to the text reader and writer and compares what comes out byte for byte. For
// reading, a table of inputs goes through a scratch file and read_all at several block sizes, and
// the result must not depend on where a block ends. For writing, the tests look either at the
// bytes still held by a writer with no file behind it, or at a real file after flush and discard.
// The copy and prefix helpers are then tried over a range of lengths, with marker bytes that show
// a stray write or a missed difference.
struct Piece {
    std::string text;
    // Tells that the length limit ended the piece, which the size of text cannot show. 1022
    // letters and a line feed are 1023 bytes but not filled, while 1000 letters, a NUL and 22 more
    // bytes are filled although text holds only 1000.
    bool filled;

    // Compares text and filled together; EXPECT_EQ on two vectors of pieces relies on it, so a
    // piece with the right bytes and the wrong flag still fails.
    bool operator==(const Piece&) const = default;
};

// Shows line feeds and the bytes the reader should never hand out; a long text shows its
// two ends and its length.
void PrintTo(const Piece& piece, std::ostream* out) {
    auto shown = [](std::string_view text) {
        std::string result;
        for (char c : text) {
            if (c == '\n') {
                result += "\\n";
            } else if (c == '\r') {
                result += "\\r";
            } else if (c == '\0') {
                result += "\\0";
            } else if (c == '\x1a') {
                result += "^Z";
            } else {
                result += c;
            }
        }
        return result;
    };
    std::string_view text = piece.text;
    *out << "{\"";
    // The size is taken before escaping and counts raw bytes: a piece of 1023 letters prints its
    // first 16, its last 16 and "(1023 bytes)", while 40 bytes or fewer are printed whole.
    if (text.size() > 40) {
        *out << shown(text.substr(0, 16)) << "..." << shown(text.substr(text.size() - 16)) << "\" ("
             << text.size() << " bytes)";
    } else {
        *out << shown(text) << "\"";
    }
    *out << ", " << (piece.filled ? "filled" : "not filled") << "}";
}

struct ReaderCase {
    const char* name;
    // A std::string and not a C string, because several inputs hold a NUL with bytes after it that
    // must reach the file.
    std::string input;
    std::vector<Piece> pieces;
};

std::string run(std::size_t n, char c) {
    return std::string(n, c);
}

std::vector<ReaderCase> reader_cases() {
    // 1023 bytes is the longest piece the table expects, so rows with 1022, 1023 and 1024 letters
    // stand just below, on and just above the limit.
    const std::string a1023 = run(1023, 'a');
    std::string every_char_then_cr;
    // Makes 2046 bytes of which 1023 are kept, so a reader that counted carriage returns toward
    // the limit would end its first piece too early.
    for (int i = 0; i < 1023; ++i) {
        every_char_then_cr += "b\r";
    }
    // Literals with a NUL inside carry the s suffix, as conversion from a plain literal would stop
    // at the NUL. Some literals are split after a hex escape because the escape takes in all hex
    // digits that follow: "\x1a" joined to "b" would no longer be Ctrl-Z and a letter. Expected
    // sizes follow from the limit of 1023: 2049 letters give 1023, 1023 and the last 3 with their
    // line feed.
    return {
        {"empty file", "", {}},
        {"one line", "ab\n", {{"ab\n", false}}},
        {"blank lines", "\n\n", {{"\n", false}, {"\n", false}}},
        {"last line without LF", "ab\ncd", {{"ab\n", false}, {"cd", false}}},
        {"CR dropped anywhere", "\ra\rb\r\n\r\rc\r", {{"ab\n", false}, {"c", false}}},
        {"CR LF line ends", "x\r\ny\r\n", {{"x\n", false}, {"y\n", false}}},
        {"only CR", "\r\r\r", {}},
        {"other control bytes are text",
         "\t\x01"
         "a\x19\x1b\x1f\t\tb\x0b\x0c\n\x1b\x19\t\r\x7f\xff\n"s +
             run(20, '\t') + "\r\n",
         {{"\t\x01"
           "a\x19\x1b\x1f\t\tb\x0b\x0c\n",
           false},
          {"\x1b\x19\t\x7f\xff\n", false},
          {run(20, '\t') + "\n", false}}},
        {"only Ctrl-Z", "\x1a", {}},
        {"Ctrl-Z ends the file inside a line",
         "ab\ncd\x1a"
         "ef\ngh\n",
         {{"ab\n", false}, {"cd", false}}},
        {"Ctrl-Z at a line start",
         "ab\n\x1a"
         "cd\n",
         {{"ab\n", false}}},
        {"only the first Ctrl-Z counts",
         "a\n\x1a\x1a"
         "b\n",
         {{"a\n", false}}},
        {"NUL hides the rest of its piece and its LF",
         "ab\0cd\nef\n"s,
         {{"ab", false}, {"ef\n", false}}},
        {"NUL at the start of a line", "\0ab\ncd\n"s, {{"", false}, {"cd\n", false}}},
        {"only NUL", "\0"s, {{"", false}}},
        {"Ctrl-Z after a NUL still ends the file", "a\0b\x1a\nc\n"s, {{"a", false}}},
        {"1022 characters and LF", run(1022, 'a') + "\n", {{run(1022, 'a') + "\n", false}}},
        {"1023 characters: the LF is a piece of its own",
         a1023 + "\nz\n",
         {{a1023, true}, {"\n", false}, {"z\n", false}}},
        {"1023 characters at the end without LF", a1023, {{a1023, true}}},
        {"1024 characters", run(1024, 'a') + "\n", {{a1023, true}, {"a\n", false}}},
        {"2049 characters",
         run(2049, 'a') + "\n",
         {{a1023, true}, {a1023, true}, {"aaa\n", false}}},
        {"CR inside a full piece does not count",
         run(500, 'a') + "\r" + run(523, 'a') + "\n",
         {{a1023, true}, {"\n", false}}},
        {"CR after every character of a full piece",
         every_char_then_cr + "\r\n",
         {{run(1023, 'b'), true}, {"\n", false}}},
        {"CR between a full piece and its LF", a1023 + "\r\n", {{a1023, true}, {"\n", false}}},
        {"NUL counts toward the piece length",
         run(1000, 'a') + "\0"s + run(100, 'b') + "\n",
         {{run(1000, 'a'), true}, {run(78, 'b') + "\n", false}}},
        {"NUL as the last byte of a full piece",
         run(1022, 'a') + "\0"s + "b\n",
         {{run(1022, 'a'), true}, {"b\n", false}}},
        // The UTF-8 byte-order mark: skipped as the file's first three bytes, and only there.
        {"byte-order mark skipped",
         "\xEF\xBB\xBF"
         "ab\ncd\n",
         {{"ab\n", false}, {"cd\n", false}}},
        {"only a byte-order mark", "\xEF\xBB\xBF", {}},
        {"byte-order mark before a blank line", "\xEF\xBB\xBF\r\nx", {{"\n", false}, {"x", false}}},
        {"byte-order mark before Ctrl-Z",
         "\xEF\xBB\xBF\x1a"
         "ab\n",
         {}},
        {"byte-order mark cut short is text", "\xEF\xBB", {{"\xEF\xBB", false}}},
        {"byte-order mark cut short before a line",
         "\xEF\xBB\nab\n",
         {{"\xEF\xBB\n", false}, {"ab\n", false}}},
        {"first byte only", "\xEF", {{"\xEF", false}}},
        {"a near miss is text", "\xEF\xBB\xBE\n", {{"\xEF\xBB\xBE\n", false}}},
        {"a second byte-order mark is text",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a\n",
         {{"\xEF\xBB\xBF"
           "a\n",
           false}}},
        {"a byte-order mark after the start is text",
         "a\n\xEF\xBB\xBF"
         "b\n",
         {{"a\n", false},
          {"\xEF\xBB\xBF"
           "b\n",
           false}}},
        {"a CR inside the mark: its bytes are not the file's first three",
         "\xEF\r\xBB\xBF"
         "a",
         {{"\xEF\xBB\xBF"
           "a",
           false}}},
        {"the byte-order mark does not count toward the first piece",
         "\xEF\xBB\xBF" + a1023 + "\nz",
         {{a1023, true}, {"\n", false}, {"z", false}}},
        {"Ctrl-Z right after a full piece",
         a1023 + "\x1a"
                 "b\n",
         {{a1023, true}}},
    };
}

// Reads every piece of a file written with bytes, through blocks of block_size bytes.
std::vector<Piece> read_all(const std::string& file, std::size_t block_size, int& error) {
    std::vector<Piece> pieces;
    TextReader reader;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_EQ(text_open(reader, file.c_str(), block_size), 0);
    TextPiece piece;
    while (text_read_piece(reader, piece)) {
        // The text is copied into a string of its own, so the collected pieces depend neither on
        // the next read nor on the reader staying open.
        pieces.push_back({std::string(piece.text), piece.filled});
        // Keeps a reader that never reports its end from hanging the test; the rows of the table
        // expect three pieces at most.
        if (pieces.size() > 100) {
            ADD_FAILURE() << "reader does not end";
            break;
        }
    }
    // The end is sticky.
    EXPECT_FALSE(text_read_piece(reader, piece));
    // Taken before the reader is closed, so the caller sees the state that reading left behind.
    error = reader.error;
    text_close(reader);
    return pieces;
}

TEST(TextReader, PiecesAtEveryBlockSize) {
    TempDir dir;
    // The path is empty when no directory could be made. Going on would then place the input at
    // the root, as write puts a slash and the name after the path.
    ASSERT_FALSE(dir.path.empty());
    for (const ReaderCase& row : reader_cases()) {
        std::string file = dir.write("input.txt", row.input);
        // Small blocks split what belongs together: at size 2 the byte-order mark arrives as two
        // bytes and one, and at size 1 a CR and its LF come from different blocks. At 1024, a full
        // piece of 1023 letters and its line feed fill a block exactly.
        for (std::size_t block_size : {1, 2, 3, 7, 1024, 0}) {
            SCOPED_TRACE(std::string(row.name) + ", block size " + std::to_string(block_size));
            // Starts at a value the check below rejects, so that a zero can only come from
            // read_all.
            int error = -1;
            EXPECT_EQ(read_all(file, block_size, error), row.pieces);
            EXPECT_EQ(error, 0);
        }
    }
}

TEST(TextReader, ReadErrorEndsTheFileAndIsKept) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    TextReader reader;
    // The directory itself is opened as the file: opening succeeds, and the failure appears only
    // at the first read, as EISDIR.
    ASSERT_EQ(text_open(reader, dir.path.c_str()), 0);
    TextPiece piece;
    EXPECT_FALSE(text_read_piece(reader, piece));
    EXPECT_EQ(reader.error, EISDIR);
    // A second call must not take the failed read for something to try again.
    EXPECT_FALSE(text_read_piece(reader, piece));
    text_close(reader);
}

TEST(TextReader, OpenFailureSetsErrno) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    TextReader reader;
    // Cleared first, so that ENOENT must come from this open and not from an earlier call.
    errno = 0;
    EXPECT_EQ(text_open(reader, (dir.path + "/missing.aux").c_str()), 1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(TextReader, ReopensAfterClose) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string first = dir.write("first.txt", "one\x1a"
                                               "hidden\n");
    std::string second = dir.write("second.txt", "two\n");
    TextReader reader;
    TextPiece piece;
    // With blocks of 2 bytes the Ctrl-Z is the fourth byte and ends the second block, so the first
    // file is left with unread bytes. Neither these nor the end reached here may carry over into
    // the second file.
    ASSERT_EQ(text_open(reader, first.c_str(), 2), 0);
    ASSERT_TRUE(text_read_piece(reader, piece));
    EXPECT_EQ(piece.text, "one");
    EXPECT_FALSE(text_read_piece(reader, piece));
    text_close(reader);
    ASSERT_EQ(text_open(reader, second.c_str(), 2), 0);
    ASSERT_TRUE(text_read_piece(reader, piece));
    EXPECT_EQ(piece.text, "two\n");
    EXPECT_FALSE(text_read_piece(reader, piece));
    EXPECT_EQ(reader.error, 0);
    text_close(reader);
}

// The writers: every LF stored as CR LF, whether a text comes whole or in parts, with the
// LFs anywhere in it (the last field of a reference line may keep its LF, and lands in the
// middle of an output line).
std::string buffered(const TextWriter& writer) {
    // Shows the text as it waits in memory, line ends already converted. This gives the whole
    // output only while nothing has been flushed, which holds for the writers given an fd of -1
    // here.
    return std::string(writer.buffer.get(), writer.size);
}

TEST(TextWriter, LineFeedsBecomeCrLfWholeOrInParts) {
    struct Case {
        std::vector<std::string> parts;
        std::string expected;
    };
    // Lengths around 16 put line feeds on both sides of a step: in the row with runs of 15, 16, 17
    // and 33 they stand at offsets 0, 16, 33 and 51, and its 85 bytes become 89.
    const std::vector<Case> cases = {
        {{}, ""},
        {{"", ""}, ""},
        {{"plain"}, "plain"},
        {{"line\n"}, "line\r\n"},
        {{"\n", "after"}, "\r\nafter"},
        {{"a", "b\n", "c", "\n"}, "ab\r\nc\r\n"},
        {{"\n\n", "", "\n"}, "\r\n\r\n\r\n"},
        {{"x", "12345678901234567", "\n", "y", "abc", "defghij", "klmnopqrstu"},
         "x12345678901234567\r\nyabcdefghijklmnopqrstu"},
        {{"a\nb\nc\n"}, "a\r\nb\r\nc\r\n"},
        // LFs searched for from the back across 16-byte steps, the first at the first byte.
        {{"\n" + run(15, 'a') + "\n" + run(16, 'b') + "\n" + run(17, 'c') + "\n" + run(33, 'd')},
         "\r\n" + run(15, 'a') + "\r\n" + run(16, 'b') + "\r\n" + run(17, 'c') + "\r\n" +
             run(33, 'd')},
        {{run(31, 'e') + "\n", run(16, 'f') + "\n\n"},
         run(31, 'e') + "\r\n" + run(16, 'f') + "\r\n\r\n"},
    };
    // Each case is written in three ways that must agree: as one joined text, as a list of views,
    // and by filling the writer's buffer directly.
    for (const Case& c : cases) {
        std::string joined;
        std::vector<std::string_view> views;
        for (const std::string& part : c.parts) {
            joined += part;
            views.push_back(part);
        }
        SCOPED_TRACE(testing::PrintToString(joined));
        TextWriter whole{.fd = -1};
        // Bytes already in the buffer must survive, and the text that follows does not start at
        // offset 0.
        text_write(whole, "kept ");
        text_write(whole, joined);
        EXPECT_EQ(buffered(whole), "kept " + c.expected);
        TextWriter parts{.fd = -1};
        text_write(parts, "kept ");
        text_write_parts(parts, views.data(), views.size());
        EXPECT_EQ(buffered(parts), "kept " + c.expected);
        TextWriter in_place{.fd = -1};
        text_write(in_place, "kept ");
        // Room is asked for, and later committed, by the size before conversion. The parts "a",
        // "b\n", "c" and "\n" count as 5 bytes, though 7 stand in the buffer afterwards. put_text
        // returns where the next part begins, so parts must be put in order.
        char* out = text_room(in_place, joined.size());
        for (std::string_view part : views) {
            out = put_text(out, part);
        }
        text_commit(in_place, joined.size());
        EXPECT_EQ(buffered(in_place), "kept " + c.expected);
    }
}

// The parts as arguments: literals (moved by their constant size), strings and views, empty
// ones among them, each LF a CR LF wherever it stands.
TEST(TextWriter, PartsAsArgumentsMixLiteralsStringsAndViews) {
    TextWriter writer{.fd = -1};
    text_write(writer, "kept ");
    std::string key = "cpu\n";
    std::string_view page = "12\n";
    // Line feeds end a string, a view and a literal here, so each kind of argument must be
    // converted. The view made without arguments has a null data pointer and length 0, and must
    // add nothing.
    text_write_parts(writer, "\\WordlarkEntry{", key, "", "@{", std::string_view(), "}{", page,
                     "}}|WordlarkNull}{0}\n");
    EXPECT_EQ(buffered(writer), "kept \\WordlarkEntry{cpu\r\n@{}{12\r\n}}|WordlarkNull}{0}\r\n");
}

// A text far longer than the buffer, after a few bytes already buffered: the buffer grows,
// and the file holds every byte in order.
TEST(TextWriter, TextsLongerThanTheBufferReachTheFileWhole) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string name = dir.path + "/out.txt";
    std::string text;
    std::string expected = "kept";
    for (int i = 0; text.size() < 1500000; ++i) {
        std::string line = "line " + std::to_string(i) + "\n";
        text += line;
        expected += line.substr(0, line.size() - 1) + "\r\n";
    }
    TextWriter writer;
    ASSERT_EQ(text_create(writer, name.c_str()), 0);
    text_write_char(writer, 'k');
    text_write(writer, "ept");
    // Passes about 1.5 million bytes in one call, between single characters and a short text, so a
    // slip in order or position shows at either end.
    text_write(writer, text);
    text_write_char(writer, '!');
    text_flush(writer);
    text_discard(writer);
    std::ifstream file(name, std::ios::binary);
    // The extra parentheses around the first argument are needed: without them the line would
    // declare a function.
    std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written.size(), expected.size() + 1);
    // Compared as a truth value, because EXPECT_EQ would print both long texts on a mismatch.
    EXPECT_TRUE(written == expected + "!");
}

// A file's first failure is kept past its close, and a writer created again starts clean, as
// the next run in the same process needs; a standard stream ignores its failures.
TEST(TextWriter, AFileKeepsItsFirstFailureAndTheScreenNone) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full, the device that every write fails on with ENOSPC";
    }
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    TextWriter writer;
    ASSERT_EQ(text_create(writer, "/dev/full"), 0);
    text_write(writer, "lost\n");
    text_flush(writer);
    // Checked only after the flush, since a short text may still be waiting in the buffer before
    // it.
    EXPECT_EQ(writer.error, ENOSPC);
    text_discard(writer);
    EXPECT_EQ(writer.error, ENOSPC);

    std::string name = dir.path + "/out.txt";
    // The same writer is used again without being reset by hand, so text_create itself has to
    // clear the ENOSPC kept from the first file.
    ASSERT_EQ(text_create(writer, name.c_str()), 0);
    EXPECT_EQ(writer.error, 0);
    text_write(writer, "kept\n");
    text_flush(writer);
    text_discard(writer);
    EXPECT_EQ(writer.error, 0);
    std::ifstream file(name, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "kept\r\n");

    // Built around a bare descriptor instead of through text_create, which makes it behave as a
    // standard stream: the same failing device leaves error at 0.
    TextWriter screen{.fd = file_create("/dev/full")};
    // Without this check a failed open would let the test go on without trying the device at all.
    ASSERT_GE(screen.fd, 0);
    text_write(screen, "lost\n");
    text_flush(screen);
    EXPECT_EQ(screen.error, 0);
    file_close(screen.fd);
}

} // namespace

// The short copies move fixed sizes that overlap: every length must copy its bytes exactly
// and write nothing past them.
TEST(CopyText, CopiesExactlyTheLengthGiven) {
    std::string source;
    for (int i = 0; i < 200; ++i) {
        source.push_back(static_cast<char>('A' + i % 26));
    }
    for (std::size_t n = 0; n <= 150; ++n) {
        SCOPED_TRACE(n);
        // The copy lands at offset 3 with '#' on both sides, so a byte written before or after it
        // shows. The longest, 150 bytes, ends at 153 of 200 and leaves 47 markers. For a length of
        // 4, "FGHI" must appear, the letters from offset 5 of the source.
        std::string out(200, '#');
        copy_text(out.data() + 3, source.data() + 5, n);
        EXPECT_EQ(out.substr(0, 3), "###");
        EXPECT_EQ(out.substr(3, n), source.substr(5, n));
        EXPECT_EQ(out.substr(3 + n), std::string(197 - n, '#'));
    }
}

// The prefix test compares with two loads that may overlap: a difference at any position
// of a prefix of any size it takes must count, and a text shorter than the prefix never
// starts with it.
TEST(StartsWithText, EveryPositionOfEveryPrefixSize) {
    const std::string letters = "\\WLK@entry{abcdefghijklmnop";
    // Sizes from 4 to 16 are the ones covered here; a prefix outside this range is not tried.
    for (std::size_t n = 4; n <= 16; ++n) {
        std::string prefix = letters.substr(0, n);
        SCOPED_TRACE("prefix " + prefix);
        EXPECT_TRUE(starts_with_text(prefix, prefix));
        EXPECT_TRUE(starts_with_text(prefix + "{cpu}\n", prefix));
        // One byte short is the closest case: all bytes present agree, so only the length can turn
        // the answer to false.
        EXPECT_FALSE(starts_with_text(prefix.substr(0, n - 1), prefix));
        EXPECT_FALSE(starts_with_text("", prefix));
        for (std::size_t at = 0; at < n; ++at) {
            // The tail keeps the text longer than the prefix, so a false result must come from the
            // changed byte and not from the length. '#' occurs nowhere in letters, so the byte put
            // in does differ at each position.
            std::string text = prefix + "tail";
            text[at] = '#';
            EXPECT_FALSE(starts_with_text(text, prefix)) << "differs at " << at;
        }
    }
}
