// The aux phase: reads an aux file and the files it includes, line by line, scans the
// reference and include lines, and hands each reference to the label store a few lines after
// it is read. What is stored, and how a duplicate is judged, is left to labels.cpp.
#include "aux_reader.hpp"

#include "globals.hpp"
#include "label_index.hpp"
#include "labels.hpp"
#include "message.hpp"
#include "simd.hpp"
#include "platform.hpp"
#include "textio.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>
#include <vector>

namespace {

constexpr std::string_view entry_keyword = "\\WLK@entry";
constexpr std::string_view input_keyword = "\\@input";
static_assert(entry_keyword.size() >= 4 && entry_keyword.size() <= 16 &&
              input_keyword.size() >= 4); // starts_with_text
constexpr std::size_t deep_include = 16;
constexpr std::size_t deep_block_size = 4096;

// One aux file being read. The files of the include chain, the top-level file first, are
// kept in a vector rather than in nested calls, so that nesting of any depth
// costs no stack.
struct AuxFrame {
    std::string name;
    unsigned long long line_no;
    FileIdentity identity;
    TextReader reader;
    bool continues; // the last piece filled the buffer: the next is not a line start
};

// A reference line of the file on top of the include chain, waiting to be handled.
struct Reference {
    char line[piece_max]; // a piece is at most this long
    std::size_t size;
    unsigned long long line_no;
    bool well_formed;
    std::string_view fields[5]; // into line, when well formed
    std::uint64_t hash;         // of the (label, list) pair
};

// References are handled in order, a few lines after they are read, so that what each one
// looks at has been requested from memory well before: the pair index slot when it is
// read, the record that the slot leads to record_ahead references later (by then the slot
// is in), and the reference is handled handle_ahead references after it was read. Nothing
// but the timing changes.
constexpr std::size_t reference_window = 32; // more than handle_ahead
constexpr std::size_t record_ahead = 8;
constexpr std::size_t handle_ahead = 16;

static_assert(handle_ahead < reference_window && record_ahead < handle_ahead);

struct ReferenceQueue {
    Reference references[reference_window];
    std::size_t read = 0;    // references queued so far
    std::size_t handled = 0; // of those, the ones handled
};

Reference& queued(ReferenceQueue& queue, std::size_t i) {
    return queue.references[i % reference_window];
}

// Both prefetches are inlined by force: g++ takes a function that only prefetches for one
// without effects, and drops its calls.
[[gnu::always_inline]] inline void prefetch_slot(const Reference& reference) {
    if (reference.well_formed && pair_index.size != 0) {
        __builtin_prefetch(&pair_index.slots[reference.hash & (pair_index.size - 1)]);
    }
}

[[gnu::always_inline]] inline void prefetch_record(const Reference& reference) {
    if (reference.well_formed && pair_index.size != 0) {
        if (const Label* record = likely_record(pair_index, reference.hash)) {
            prefetch_span(inline_label(record), pair_text_span);
        }
    }
}

// Writes the log line of a reference, "\n<file>:<line> label[pageref_mode](list)list_mode@page"
// with tail after it, as log_message(level, logfile, ...) would: a run logs one for every
// reference it stores, so the line is put together from its parts, not formatted.
void log_reference(int level, const AuxFrame& frame, const Reference& reference,
                   std::string_view tail) {
    if (!log_wanted(level, logfile)) {
        return;
    }
    char digits[24];
    char* digits_end = std::to_chars(digits, digits + sizeof digits, reference.line_no).ptr;
    std::string_view line_no(digits, static_cast<std::size_t>(digits_end - digits));
    const std::string_view* f = reference.fields;
    text_write_parts(log_stream, {"\n", frame.name, ":", line_no, " ", f[0], "[", f[1], "](", f[2],
                                  ")", f[3], "@", f[4], tail});
}

void handle_reference(const AuxFrame& frame, const Reference& reference) {
    if (!reference.well_formed) {
        log_marker('x');
        log_message(1, logfile, "\n%.*s:%llu parse error: %.*s", VIEW(frame.name),
                    reference.line_no, static_cast<int>(reference.size), reference.line);
        ++aux_parse_errors;
        return;
    }
    const std::string_view* f = reference.fields;
    // find_label with the list text, keeping the slot: it knows the stored modes.
    IndexSlot* slot = index_find(pair_index, f[0], f[2], reference.hash);
    if (slot == nullptr) {
        Label* label = new_label(f);
        store_label(label, f, reference.hash);
        log_reference(3, frame, reference, "");
        ++aux_success;
        log_marker('i');
        return;
    }
    // The rule only asks whether the stored modes are "n".
    std::string_view stored_pageref_mode = slot->weak_pageref != 0 ? "n" : "";
    std::string_view stored_list_mode = slot->weak_list_mode != 0 ? "n" : "";
    // The new fields view into the line and end without a NUL: print them by length.
    if (label_overrides(stored_pageref_mode, stored_list_mode, f[1], f[3])) {
        LabelTexts stored = label_texts(*slot_record(*slot));
        log_message(3, logfile,
                    "\n%.*s:%llu %.*s[%.*s](%.*s)%.*s@%.*s overrides %.*s[%.*s](%.*s)%.*s@%.*s",
                    VIEW(frame.name), reference.line_no, VIEW(f[0]), VIEW(f[1]), VIEW(f[2]),
                    VIEW(f[3]), VIEW(f[4]), VIEW(stored.label), VIEW(stored.pageref_mode),
                    VIEW(stored.list), VIEW(stored.list_mode), VIEW(stored.page));
        log_marker('o');
        replace_label_texts(slot_record(*slot), f);
        set_weak_flags(*slot, f[1], f[3]);
        ++aux_overrides;
    } else {
        log_reference(4, frame, reference, " ignored");
        log_marker('.');
    }
}

// Handles every reference still queued, which are references of frame only.
void flush_references(const AuxFrame& frame, ReferenceQueue& queue) {
    // The last references read have not had their records requested yet.
    for (std::size_t i = std::max(queue.handled, queue.read - std::min(queue.read, record_ahead));
         i < queue.read; ++i) {
        prefetch_record(queued(queue, i));
    }
    for (; queue.handled < queue.read; ++queue.handled) {
        handle_reference(frame, queued(queue, queue.handled));
    }
}

// Copies a reference line into the queue and scans it; handles the reference read
// handle_ahead references before.
void queue_reference(const AuxFrame& frame, ReferenceQueue& queue, std::string_view line) {
    Reference& reference = queued(queue, queue.read++);
    line = line.substr(0, sizeof reference.line); // the reader's pieces are never longer
    copy_text(reference.line, line.data(), line.size());
    reference.size = line.size();
    reference.line_no = frame.line_no;
    std::string_view text(reference.line + entry_keyword.size(),
                          line.size() - entry_keyword.size());
    reference.well_formed = scan_label_fields(text, reference.fields) == 0;
    if (reference.well_formed) {
        reference.hash = index_hash(pair_index, reference.fields[0], reference.fields[2]);
    }
    prefetch_slot(reference);
    if (queue.read - queue.handled > record_ahead) {
        prefetch_record(queued(queue, queue.read - 1 - record_ahead));
    }
    if (queue.read - queue.handled > handle_ahead) {
        handle_reference(frame, queued(queue, queue.handled++));
    }
}

// Opens name and puts it on top of the chain, unless it cannot be opened (reported) or it
// is a file of the chain already (an include cycle, reported). Returns 1 when it could not
// be opened, otherwise 0.
int push_aux(std::vector<AuxFrame>& chain, std::string name) {
    AuxFrame frame{std::move(name), 0, FileIdentity{}, TextReader{}, false};
    // Every file of the chain keeps its read block: past the few levels that documents
    // nest, small blocks keep a chain thousands of files deep in bounded memory.
    std::size_t block_size = chain.size() < deep_include ? 0 : deep_block_size;
    if (text_open(frame.reader, frame.name.c_str(), block_size) != 0) {
        report_error("input-file %s", frame.name.c_str());
        return 1;
    }
    FileIdentity identity;
    file_identity(frame.reader.fd, identity);
    for (const AuxFrame& open : chain) {
        if (open.identity.device == identity.device && open.identity.file == identity.file) {
            text_close(frame.reader);
            log_message(1, screen_and_log, "\n%s:%llu include cycle: %s not read again",
                        chain.back().name.c_str(), chain.back().line_no, frame.name.c_str());
            return 0;
        }
    }
    frame.identity = identity;
    log_message(2, screen, "(%s ", frame.name.c_str());
    chain.push_back(std::move(frame));
    return 0;
}

// Ends the file on top of the chain.
void pop_aux(std::vector<AuxFrame>& chain) {
    AuxFrame& frame = chain.back();
    if (frame.reader.error != 0) {
        errno = frame.reader.error;
        report_error("input-file %s", frame.name.c_str());
    }
    text_close(frame.reader);
    log_message(2, screen, ")");
    chain.pop_back();
}

// Takes one braced field of 1 to label_field_max characters other than "}" from p, which
// points into a text ending at end: "{", the characters, and p left on the first character
// after them (the "}", or whatever cut the field). Returns false when no character was taken.
bool take_field(const char*& p, const char* end, std::string_view& field) {
    if (p == end || *p != '{') {
        return false;
    }
    const char* start = ++p;
    const char* limit =
        end - start > std::ptrdiff_t{label_field_max} ? start + label_field_max : end;
    while (p != limit && *p != '}') {
        ++p;
    }
    field = std::string_view(start, static_cast<std::size_t>(p - start));
    return p != start;
}

} // namespace

int read_aux_file(const char* name) {
    std::vector<AuxFrame> chain;
    if (push_aux(chain, name) != 0) {
        return 1;
    }
    // An included file is read completely at the point of its include line: it goes on top
    // of the chain, and the file below goes on when it has been popped.
    TextPiece piece;
    static ReferenceQueue queue; // 35 KiB: not for the stack
    while (!chain.empty()) {
        AuxFrame& frame = chain.back();
        if (!text_read_piece(frame.reader, piece)) {
            flush_references(frame, queue);
            pop_aux(chain);
            continue;
        }
        std::string_view line = piece.text;
        if (!line.empty() && line.back() == '\n') {
            ++frame.line_no;
        }
        bool line_start = !frame.continues;
        frame.continues = piece.filled;
        if (!line_start) {
            continue;
        }
        std::string_view name;
        if (starts_with_text(line, entry_keyword)) {
            queue_reference(frame, queue, line);
        } else if (starts_with_text(line, input_keyword) &&
                   scan_include_name(line.substr(input_keyword.size()), name) == 0) {
            flush_references(frame, queue);
            push_aux(chain, std::string(name)); // frame may move: not used after this
        }
    }
    return 0;
}

namespace {

// scan_label_fields for a text of 16 to 64 characters, as most reference lines are, where
// the vector scans find the closing braces all at once, as bits of a mask.
int scan_short_label_fields(std::string_view text, std::string_view fields[5]) {
    std::size_t n = text.size();
    std::uint64_t closes = close_brace_bits(text.data(), n);
    // Field i ends at the i-th "}" of the text: a field ends at the first one after its
    // start, and the next one starts right after it, with a "{". A field that runs to the
    // end leaves nothing for the next one.
    std::size_t p = 0;
    for (int i = 0; i < 5; ++i) {
        if (p >= n || text[p] != '{') {
            return 1;
        }
        std::size_t start = p + 1;
        std::size_t end = closes != 0 ? static_cast<std::size_t>(__builtin_ctzll(closes)) : n;
        closes &= closes - 1;
        if (end <= start) {
            return 1;
        }
        fields[i] = std::string_view(text.data() + start, end - start);
        p = end + 1;
    }
    return 0;
}

} // namespace

int scan_label_fields(std::string_view text, std::string_view fields[5]) {
    // The plain form takes every text field by field: with plain loops the mask would only
    // cost more.
    if (vector_scans && text.size() >= 16 && text.size() <= 64) {
        return scan_short_label_fields(text, fields);
    }
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 5; ++i) {
        if (!take_field(p, end, fields[i])) {
            return 1;
        }
        if (i < 4 && (p == end || *p++ != '}')) {
            return 1;
        }
    }
    return 0;
}

int scan_include_name(std::string_view text, std::string_view& name) {
    const char* p = text.data();
    return take_field(p, p + text.size(), name) ? 0 : 1;
}
