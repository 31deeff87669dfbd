#include "labels.hpp"

#include "globals.hpp"
#include "message.hpp"
#include "textio.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::string_view entry_keyword = "\\WLK@entry";
constexpr std::string_view input_keyword = "\\@input";

// The label index: an open-addressing table from label text to its chain, sized to a
// power of two and kept at most half full, so that a lookup is one hash and, nearly
// always, one probe.
struct IndexSlot {
    std::uint64_t hash;
    Label* first; // first stored record of the label text; null in an empty slot
};

IndexSlot* index_slots = nullptr;
std::size_t index_size = 0; // a power of two, or 0 before the first label
std::size_t index_used = 0;

// Label records and the index are reached at random, once per reference: in blocks backed
// by huge pages where the system offers them, a lookup costs far fewer TLB misses.
constexpr std::size_t huge_page = std::size_t{2} << 20;

void* huge_alloc(std::size_t size) {
    size = (size + huge_page - 1) / huge_page * huge_page;
    void* block = std::aligned_alloc(huge_page, size);
#ifdef MADV_HUGEPAGE
    if (block != nullptr) {
        madvise(block, size, MADV_HUGEPAGE);
    }
#endif
    return block;
}

// Label records are never released one by one: they are carved out of large blocks.
std::vector<void*> arena_blocks;
char* arena_next = nullptr;
std::size_t arena_left = 0;

void* arena_alloc(std::size_t size) {
    size = (size + alignof(Label) - 1) / alignof(Label) * alignof(Label);
    if (size > arena_left) {
        std::size_t block_size = std::max(size, huge_page);
        void* block = huge_alloc(block_size);
        if (block == nullptr) {
            return nullptr;
        }
        arena_blocks.push_back(block);
        arena_next = static_cast<char*>(block);
        arena_left = block_size;
    }
    void* result = arena_next;
    arena_next += size;
    arena_left -= size;
    return result;
}

// Eight bytes at a time, multiply and fold: labels are short, and this needs neither a
// division nor a multiplication per character.
std::uint64_t label_hash(std::string_view text) {
    constexpr std::uint64_t factor = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = text.size() * factor;
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        hash = (hash ^ word) * factor;
        hash ^= hash >> 29;
    }
    if (n > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, n);
        hash = (hash ^ word) * factor;
        hash ^= hash >> 29;
    }
    return hash ^ (hash >> 32);
}

// Compares a stored text with a view without measuring the stored text first. The view
// holds no NUL, so a shorter text differs from it at its terminator.
bool text_equals(const char* text, std::string_view view) {
    for (char c : view) {
        if (*text++ != c) {
            return false;
        }
    }
    return *text == '\0';
}

// The label text of a record, stored right after it and followed by the list text as it
// was first stored (an override replaces it with equal bytes, so that copy stays valid).
const char* inline_label(const Label* label) {
    return reinterpret_cast<const char*>(label + 1);
}

// The slot of label: its own slot if it is stored, otherwise the empty slot where it goes.
IndexSlot& index_slot(std::string_view label, std::uint64_t hash) {
    std::size_t mask = index_size - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        IndexSlot& slot = index_slots[i];
        if (slot.first == nullptr ||
            (slot.hash == hash && text_equals(inline_label(slot.first), label))) {
            return slot;
        }
    }
}

void index_grow() {
    IndexSlot* old = index_slots;
    std::size_t old_size = index_size;
    index_size = old_size == 0 ? 1024 : old_size * 2;
    index_slots = static_cast<IndexSlot*>(huge_alloc(index_size * sizeof(IndexSlot)));
    FATAL_CHECK(index_slots != nullptr, "memory != 0");
    std::memset(static_cast<void*>(index_slots), 0, index_size * sizeof(IndexSlot));
    for (std::size_t i = 0; i < old_size; ++i) {
        if (old[i].first != nullptr) {
            index_slot(inline_label(old[i].first), old[i].hash) = old[i];
        }
    }
    std::free(old);
}

Label* index_find(std::string_view label) {
    if (index_size == 0) {
        return nullptr;
    }
    const IndexSlot& slot = index_slot(label, label_hash(label));
    return slot.first;
}

// One aux file being read, linked to the file that included it.
struct AuxFrame {
    const char* name;
    unsigned long long line_no;
    dev_t device;
    ino_t inode;
    const AuxFrame* includer;
};

// Copies the texts one after the other into block, each with its terminator, and returns
// where each copy starts.
void pack_texts(char* block, const std::string_view* texts, std::size_t count, char** copies) {
    for (std::size_t i = 0; i < count; ++i) {
        copies[i] = block;
        std::memcpy(block, texts[i].data(), texts[i].size());
        block += texts[i].size();
        *block++ = '\0';
    }
}

std::size_t packed_size(const std::string_view* texts, std::size_t count) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        size += texts[i].size() + 1;
    }
    return size;
}

// A new Label holding the five fields, not yet stored.
Label* new_label(const std::string_view fields[5]) {
    auto* label = static_cast<Label*>(arena_alloc(sizeof(Label) + packed_size(fields, 5)));
    FATAL_CHECK(label != nullptr, "label != 0");
    // Label text first and list text second, right after the record: lookups read them
    // there (inline_label) without loading the record's pointers.
    const std::string_view order[5] = {fields[0], fields[2], fields[1], fields[3], fields[4]};
    char* copies[5];
    pack_texts(reinterpret_cast<char*>(label + 1), order, 5, copies);
    *label = Label{copies[0], copies[2], copies[1], copies[3], copies[4], 0, nullptr, nullptr};
    return label;
}

// Replaces the stored texts after the label text with those of fields. The label text
// stays: it is equal by construction, and the index views it.
void replace_label_texts(Label* label, const std::string_view fields[5]) {
    auto* block = static_cast<char*>(std::malloc(packed_size(fields + 1, 4)));
    FATAL_CHECK(block != nullptr, "label->page != 0");
    char* copies[4];
    pack_texts(block, fields + 1, 4, copies);
    std::free(label->replaced_texts);
    label->replaced_texts = block;
    label->pageref_mode = copies[0];
    label->list = copies[1];
    label->list_mode = copies[2];
    label->page = copies[3];
}

void store_label(Label* label) {
    list_append(label_list, label);
    if (2 * (index_used + 1) > index_size) {
        index_grow();
    }
    std::uint64_t hash = label_hash(label->label);
    IndexSlot& slot = index_slot(label->label, hash);
    if (slot.first == nullptr) {
        slot = IndexSlot{hash, label};
        ++index_used;
    } else {
        // A chain holds one record per list that names the label: short at any size.
        Label* last = slot.first;
        while (last->next_same != nullptr) {
            last = last->next_same;
        }
        last->next_same = label;
    }
}

// The rest of a piece after a keyword, or nothing when the piece does not start with it.
bool starts_with_keyword(std::string_view line, std::string_view keyword) {
    return line.substr(0, keyword.size()) == keyword;
}

void handle_reference(const AuxFrame& frame, std::string_view line) {
    std::string_view fields[5];
    if (scan_label_fields(line.substr(entry_keyword.size()), fields) != 0) {
        log_message(2, screen, "x");
        log_message(1, logfile, "\n%s:%llu parse error: %.*s", frame.name, frame.line_no,
                    VIEW(line));
        ++aux_parse_errors;
        return;
    }
    ListCursor cursor{};
    Label* stored = find_label(cursor, 0, fields[0], fields[2]);
    if (stored == nullptr) {
        Label* label = new_label(fields);
        store_label(label);
        log_message(3, logfile, "\n%s:%llu %s[%s](%s)%s@%s", frame.name, frame.line_no,
                    label->label, label->pageref_mode, label->list, label->list_mode, label->page);
        ++aux_success;
        log_message(2, screen, "i");
        return;
    }
    // The new fields view into the line and end without a NUL: print them by length.
    const std::string_view* f = fields;
    if (label_overrides(stored->pageref_mode, stored->list_mode, fields[1], fields[3])) {
        log_message(3, logfile, "\n%s:%llu %.*s[%.*s](%.*s)%.*s@%.*s overrides %s[%s](%s)%s@%s",
                    frame.name, frame.line_no, VIEW(f[0]), VIEW(f[1]), VIEW(f[2]), VIEW(f[3]),
                    VIEW(f[4]), stored->label, stored->pageref_mode, stored->list,
                    stored->list_mode, stored->page);
        log_message(2, screen, "o");
        replace_label_texts(stored, fields);
        ++aux_overrides;
    } else {
        log_message(4, logfile, "\n%s:%llu %.*s[%.*s](%.*s)%.*s@%.*s ignored", frame.name,
                    frame.line_no, VIEW(f[0]), VIEW(f[1]), VIEW(f[2]), VIEW(f[3]), VIEW(f[4]));
        log_message(2, screen, ".");
    }
}

bool on_include_chain(const AuxFrame* frame, dev_t device, ino_t inode) {
    for (; frame != nullptr; frame = frame->includer) {
        if (frame->device == device && frame->inode == inode) {
            return true;
        }
    }
    return false;
}

int read_aux(const char* name, AuxFrame* includer);

void handle_include(AuxFrame& frame, std::string_view line) {
    std::string_view name;
    if (scan_include_name(line.substr(input_keyword.size()), name) != 0) {
        return;
    }
    std::string file_name(name);
    read_aux(file_name.c_str(), &frame);
}

int read_aux(const char* name, AuxFrame* includer) {
    TextReader reader;
    if (text_open(reader, name) != 0) {
        report_error("input-file %s", name);
        return 1;
    }
    struct stat info {};
    fstat(reader.fd, &info);
    if (includer != nullptr && on_include_chain(includer, info.st_dev, info.st_ino)) {
        text_close(reader);
        log_message(1, screen_and_log, "\n%s:%llu include cycle: %s not read again", includer->name,
                    includer->line_no, name);
        return 0;
    }
    AuxFrame frame{name, 0, info.st_dev, info.st_ino, includer};
    log_message(2, screen, "(%s ", name);
    TextPiece piece;
    bool continues = false; // the previous piece filled the buffer: this one is not a line start
    while (text_read_piece(reader, piece)) {
        std::string_view line = piece.text;
        if (!line.empty() && line.back() == '\n') {
            ++frame.line_no;
        }
        bool line_start = !continues;
        continues = piece.filled;
        if (!line_start) {
            continue;
        }
        if (starts_with_keyword(line, entry_keyword)) {
            handle_reference(frame, line);
        } else if (starts_with_keyword(line, input_keyword)) {
            handle_include(frame, line);
        }
    }
    if (reader.error != 0) {
        errno = reader.error;
        report_error("input-file %s", name);
    }
    text_close(reader);
    log_message(2, screen, ")");
    return 0;
}

// Takes one braced field of 1 to label_field_max characters other than "}" from the front
// of text. Returns false when no character was taken.
bool take_field(std::string_view& text, std::string_view& field) {
    if (text.empty() || text.front() != '{') {
        return false;
    }
    const char* start = text.data() + 1;
    const char* limit = start + std::min(text.size() - 1, label_field_max);
    const char* end = start;
    while (end != limit && *end != '}') {
        ++end;
    }
    if (end == start) {
        return false;
    }
    field = std::string_view(start, static_cast<std::size_t>(end - start));
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

} // namespace

Label* find_label(ListCursor& cursor, int restart, std::string_view label,
                  std::optional<std::string_view> list) {
    if (restart == 0) {
        cursor.first = index_find(label);
        cursor.current = cursor.first;
    } else {
        if (cursor.current == nullptr) {
            return nullptr;
        }
        cursor.current = cursor.current->next_same;
    }
    for (; cursor.current != nullptr; cursor.current = cursor.current->next_same) {
        // The chain holds only records of this label text, so its list text follows at
        // the same distance in each.
        if (!list || text_equals(inline_label(cursor.current) + label.size() + 1, *list)) {
            return cursor.current;
        }
    }
    return nullptr;
}

long long count_unresolved(const List& labels) {
    long long count = 0;
    for (const ListNode* node = labels.first; node != nullptr; node = node->next) {
        const auto* label = static_cast<const Label*>(node->data);
        if (label->resolved == 0) {
            log_message(1, screen_and_log, "\n%s[%s](%s)%s@%s unresolved", label->label,
                        label->pageref_mode, label->list, label->list_mode, label->page);
            ++count;
        }
    }
    return count;
}

int read_aux_file(const char* name) {
    return read_aux(name, nullptr);
}

int scan_label_fields(std::string_view text, std::string_view fields[5]) {
    for (int i = 0; i < 5; ++i) {
        if (!take_field(text, fields[i])) {
            return 1;
        }
        if (i == 4) {
            break;
        }
        if (text.empty() || text.front() != '}') {
            return 1;
        }
        text.remove_prefix(1);
    }
    return 0;
}

int scan_include_name(std::string_view text, std::string_view& name) {
    return take_field(text, name) ? 0 : 1;
}

bool label_overrides(std::string_view stored_pageref_mode, std::string_view stored_list_mode,
                     std::string_view new_pageref_mode, std::string_view new_list_mode) {
    if (stored_pageref_mode == "n" && new_pageref_mode != "n") {
        return true;
    }
    return stored_list_mode == "n" && new_list_mode != "n";
}

void labels_reset() {
    std::free(index_slots);
    index_slots = nullptr;
    index_size = index_used = 0;
    for (ListNode* node = label_list.first; node != nullptr;) {
        auto* label = static_cast<Label*>(node->data);
        std::free(label->replaced_texts);
        ListNode* next = node->next;
        std::free(node);
        node = next;
    }
    label_list = List{};
    for (void* block : arena_blocks) {
        std::free(block);
    }
    arena_blocks.clear();
    arena_next = nullptr;
    arena_left = 0;
}
