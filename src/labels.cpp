#include "labels.hpp"

#include "globals.hpp"
#include "message.hpp"
#include "textio.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view entry_keyword = "\\WLK@entry";
constexpr std::string_view input_keyword = "\\@input";
static_assert(entry_keyword.size() >= 4 && entry_keyword.size() <= 16 &&
              input_keyword.size() >= 4); // starts_with_text
constexpr std::size_t deep_include = 16;
constexpr std::size_t deep_block_size = 4096;

// An open-addressing table of stored labels, sized to a power of two and kept at most
// three quarters full, so that a lookup is one hash and a few probes. The pair index finds
// the one record of a label text in a list; it is kept up to date as labels are stored,
// since every reference line looks its pair up. The label index finds the first record of
// a label text (the others follow through next_same); only the database phase asks for
// it, so it is built in one go, at its final size, when it is first needed.
//
// A slot takes 8 bytes, so that the indexes of a large document take half the memory and
// half the cache: the record's address over 8 (records are aligned to 8 and lie below
// 2^47, as user memory does), 18 more bits of the key's hash, which tell other keys apart
// without a visit to their record, and in the pair index whether the stored pageref_mode
// and list_mode are "n": the duplicate rule, applied to most references, then needs no
// visit to the record either.
struct IndexSlot {
    std::uint64_t record : 44; // 0 in an empty slot
    std::uint64_t tag : 18;
    std::uint64_t weak_pageref : 1;
    std::uint64_t weak_list_mode : 1;
};
static_assert(sizeof(IndexSlot) == 8);

struct LabelIndex {
    bool by_list;
    IndexSlot* slots;
    std::size_t size; // a power of two, or 0 before the first label
    std::size_t used;
};

LabelIndex label_index{false, nullptr, 0, 0};
LabelIndex pair_index{true, nullptr, 0, 0};
std::size_t stored_count = 0;      // labels in label_list
std::size_t label_index_count = 0; // labels of label_list in the label index
// The node of every label_segment-th label of label_list, from the first.
constexpr std::size_t label_segment = 4096;
std::vector<const ListNode*> label_segments;

// Label records and the index are reached at random, once per reference: in blocks backed
// by huge pages where the system offers them, a lookup costs far fewer TLB misses. Fresh
// memory costs a page fault per page on first touch, so index memory comes zeroed from the
// system instead of being cleared again.
constexpr std::size_t huge_page = std::size_t{2} << 20;

// The first huge page boundary at or after p, and the advice to back size bytes from there
// with huge pages: they back only whole, aligned 2 MiB ranges.
char* huge_page_start(char* p, std::size_t size) {
    auto address = reinterpret_cast<std::uintptr_t>(p);
    char* start = p + (huge_page - address % huge_page) % huge_page;
#ifdef MADV_HUGEPAGE
    madvise(start, size, MADV_HUGEPAGE);
#endif
    return start;
}

void* zeroed_alloc(std::size_t size) {
    if (size < huge_page) {
        return std::calloc(1, size);
    }
    // Map one huge page more and keep an aligned part.
    std::size_t span = size + huge_page;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    auto* start = static_cast<char*>(mapped);
    char* block = huge_page_start(start, size);
    if (block != start) {
        munmap(start, static_cast<std::size_t>(block - start));
    }
    if (char* end = block + size; end != start + span) {
        munmap(end, static_cast<std::size_t>(start + span - end));
    }
    return block;
}

void zeroed_free(void* block, std::size_t size) {
    if (size < huge_page) {
        std::free(block);
    } else if (block != nullptr) {
        munmap(block, size);
    }
}

// Label records are never released one by one: they are carved out of large zeroed blocks
// (so the bytes after the last record are defined too).
std::vector<void*> arena_blocks;
char* arena_next = nullptr;
std::size_t arena_left = 0;

// Every block ends in this much room past its last record, so that a comparison of a stored
// text with a field (text_equals) may read as far as the field is long.
constexpr std::size_t arena_slack = label_field_max + 8;

// The bytes that arena_alloc hands out for a request of size bytes.
std::size_t arena_size(std::size_t size) {
    return (size + alignof(Label) - 1) / alignof(Label) * alignof(Label);
}

void* arena_alloc(std::size_t size) {
    size = arena_size(size);
    if (size + arena_slack > arena_left) {
        std::size_t block_size = std::max(size + arena_slack, huge_page);
        block_size = (block_size + huge_page - 1) / huge_page * huge_page;
        // One huge page more, to use an aligned range of the block (see zeroed_alloc).
        auto* memory = static_cast<char*>(std::calloc(1, block_size + huge_page));
        if (memory == nullptr) {
            return nullptr;
        }
        arena_blocks.push_back(memory);
        arena_next = huge_page_start(memory, block_size);
        arena_left = block_size;
    }
    void* result = arena_next;
    arena_next += size;
    arena_left -= size;
    return result;
}

// Eight bytes at a time, multiply and fold: labels are short, and this needs neither a
// division nor a multiplication per character. The last one to seven bytes are read with
// fixed-size loads that may overlap, which covers every byte and needs no loop. Inline:
// every reference line hashes its label and its list.
inline std::uint64_t label_hash(std::string_view text) {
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
        std::uint64_t word;
        if (n >= 4) {
            std::uint32_t head;
            std::uint32_t tail;
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + n - 4, 4);
            word = head | std::uint64_t{tail} << 32;
        } else {
            auto byte = [](char c) { return std::uint64_t{static_cast<unsigned char>(c)}; };
            word = byte(p[0]) | byte(p[n / 2]) << 8 | byte(p[n - 1]) << 16;
        }
        hash = (hash ^ word) * factor;
        hash ^= hash >> 29;
    }
    return hash ^ (hash >> 32);
}

// Compares a stored text with a view without measuring the stored text first. The view
// holds no NUL, so a stored text that is shorter differs from it at its terminator; the
// bytes after that may be read but decide nothing (the arena keeps them inside its block).
// Only texts stored inline in the arena are compared this way.
bool text_equals(const char* text, std::string_view view) {
    const char* p = view.data();
    std::size_t n = view.size();
    // Labels and lists are short: fixed-size loads that may overlap instead of a call.
    auto same = [&](std::size_t at, std::size_t size) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, text + at, size);
        std::memcpy(&b, p + at, size);
        return a == b;
    };
    bool equal;
    if (n >= 8 && n <= 16) {
        equal = same(0, 8) && same(n - 8, 8);
    } else if (n >= 4 && n < 8) {
        equal = same(0, 4) && same(n - 4, 4);
    } else if (n < 4) {
        equal = n == 0 || (text[0] == p[0] && text[n / 2] == p[n / 2] && text[n - 1] == p[n - 1]);
    } else {
        // Stored texts hold at most label_field_max characters; a database key may be longer.
        equal = n <= label_field_max && std::memcmp(text, p, n) == 0;
    }
    return equal && text[n] == '\0';
}

// The label text of a record, stored right after it and followed by its list text.
const char* inline_label(const Label* label) {
    return reinterpret_cast<const char*>(label + 1);
}

std::uint64_t index_hash(const LabelIndex& index, std::string_view label, std::string_view list) {
    std::uint64_t hash = label_hash(label);
    return index.by_list ? (hash ^ (label_hash(list) * 0xC2B2AE3D27D4EB4Full)) : hash;
}

// The hash bits a slot keeps: the top ones, which pick no slot in a table of any size here.
std::uint64_t hash_tag(std::uint64_t hash) {
    return hash >> 46;
}

Label* slot_record(const IndexSlot& slot) {
    return reinterpret_cast<Label*>(static_cast<std::uintptr_t>(slot.record) << 3);
}

// A slot leading to label, whose key has hash; without the flags of the duplicate rule.
IndexSlot make_slot(const Label* label, std::uint64_t hash) {
    auto address = reinterpret_cast<std::uintptr_t>(label);
    FATAL_CHECK(address % 8 == 0 && address >> 47 == 0, "label address < 2^47");
    return IndexSlot{address >> 3, hash_tag(hash), 0, 0};
}

void set_weak_flags(IndexSlot& slot, std::string_view pageref_mode, std::string_view list_mode) {
    slot.weak_pageref = pageref_mode == "n";
    slot.weak_list_mode = list_mode == "n";
}

// The label and list texts of a record, as first stored (inline_label).
std::string_view record_label(const Label* label) {
    return {inline_label(label), label->sizes[0]};
}

std::string_view record_list(const Label* label) {
    return {inline_label(label) + label->sizes[0] + 1, label->sizes[2]};
}

// The slot of label (and list, in the pair index): its own slot if it is stored, otherwise
// the empty slot where it goes.
IndexSlot& index_slot(const LabelIndex& index, std::uint64_t hash, std::string_view label,
                      std::string_view list) {
    std::size_t mask = index.size - 1;
    std::uint64_t tag = hash_tag(hash);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        IndexSlot& slot = index.slots[i];
        if (slot.record == 0) {
            return slot;
        }
        // The texts as first stored follow the record: label, then list (inline_label).
        const char* text = inline_label(slot_record(slot));
        if (slot.tag == tag && text_equals(text, label) &&
            (!index.by_list || text_equals(text + label.size() + 1, list))) {
            return slot;
        }
    }
}

// Requests the lines holding the first size bytes from p: a record and its texts lie
// anywhere in a block, so even a short one crosses a line boundary as often as not.
// Inlined by force, like every function that only prefetches (see prefetch_slot).
[[gnu::always_inline]] inline void prefetch_span(const void* p, std::size_t size) {
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + size - 1);
}

// What lookups read of a record: the label and list texts, which are short as a rule; and
// what the database phase reads: the record with all its texts.
constexpr std::size_t pair_text_span = 24;
constexpr std::size_t record_span = 64;

// The record that a lookup for hash will most likely compare, or null: that of the first
// slot of its probe when the hash there matches, otherwise that of the second. For the
// prefetches only: a loop along the probe mispredicts its end about as often as a probe
// takes more than one step, which costs more than the rare wrong guess.
const Label* likely_record(const LabelIndex& index, std::uint64_t hash) {
    std::size_t mask = index.size - 1;
    const IndexSlot& home = index.slots[hash & mask];
    const IndexSlot& next = index.slots[(hash + 1) & mask];
    return slot_record(home.tag == hash_tag(hash) ? home : next);
}

// The size of table that keeps count keys within three quarters of it.
std::size_t index_size(std::size_t count) {
    std::size_t size = 1024;
    while (4 * count > 3 * size) {
        size *= 2;
    }
    return size;
}

// Replaces the table of index with an empty one of size slots.
void index_renew(LabelIndex& index, std::size_t size) {
    zeroed_free(index.slots, index.size * sizeof(IndexSlot));
    index.slots = static_cast<IndexSlot*>(zeroed_alloc(size * sizeof(IndexSlot)));
    FATAL_CHECK(index.slots != nullptr, "memory != 0");
    index.size = size;
    index.used = 0;
}

// Makes room in the pair index for one more key. A larger table takes every stored record
// again, in label_list order: the records lie one after the other, and their texts give
// the hashes that the slots keep only a part of. The stored pairs are distinct: each goes
// to the first empty slot of its probe, which is requested a few records ahead.
void pair_index_grow() {
    if (4 * (pair_index.used + 1) <= 3 * pair_index.size) {
        return;
    }
    index_renew(pair_index, index_size(pair_index.used + 1));
    std::size_t mask = pair_index.size - 1;
    struct Hashed {
        const Label* label;
        std::uint64_t hash;
    };
    constexpr std::size_t ahead = 16;
    Hashed queue[ahead];
    std::size_t queued = 0;
    auto insert = [&](const Hashed& record) {
        std::size_t i = record.hash & mask;
        while (pair_index.slots[i].record != 0) {
            i = (i + 1) & mask;
        }
        IndexSlot& slot = pair_index.slots[i] = make_slot(record.label, record.hash);
        LabelTexts texts = label_texts(*record.label);
        set_weak_flags(slot, texts.pageref_mode, texts.list_mode);
        ++pair_index.used;
    };
    for (const ListNode* node = label_list.first; node != nullptr; node = node->next) {
        const auto* label = static_cast<const Label*>(node->data);
        std::uint64_t hash = index_hash(pair_index, record_label(label), record_list(label));
        __builtin_prefetch(&pair_index.slots[hash & mask], 1);
        Hashed& entry = queue[queued++ % ahead];
        if (queued > ahead) {
            insert(entry);
        }
        entry = {label, hash};
    }
    for (std::size_t i = queued > ahead ? queued - ahead : 0; i < queued; ++i) {
        insert(queue[i % ahead]);
    }
}

// The slot of a stored key, or null.
IndexSlot* index_find(const LabelIndex& index, std::string_view label, std::string_view list,
                      std::uint64_t hash) {
    if (index.size == 0) {
        return nullptr;
    }
    IndexSlot& slot = index_slot(index, hash, label, list);
    return slot.record != 0 ? &slot : nullptr;
}

Label* slot_label(const IndexSlot* slot) {
    return slot != nullptr ? slot_record(*slot) : nullptr;
}

// Adds a label whose pair is not stored yet to the pair index, with the hash of its pair;
// the label is not in label_list yet.
void pair_index_add(Label* label, std::uint64_t hash, std::string_view pageref_mode,
                    std::string_view list_mode) {
    pair_index_grow();
    std::string_view text = record_label(label);
    std::string_view list = record_list(label);
    IndexSlot& slot = index_slot(pair_index, hash, text, list) = make_slot(label, hash);
    set_weak_flags(slot, pageref_mode, list_mode);
    ++pair_index.used;
}

void index_clear(LabelIndex& index) {
    zeroed_free(index.slots, index.size * sizeof(IndexSlot));
    index.slots = nullptr;
    index.size = index.used = 0;
}

struct HashedLabel {
    Label* label;
    std::uint64_t hash;
};

// Puts labels[0] to labels[count - 1] in the label index, last to first, each at the front
// of its chain.
void label_index_insert(const HashedLabel* labels, std::size_t count) {
    // The slots are reached at random: each is requested a few labels ahead; half as many
    // labels ahead, once the slot is in, the record that a label of a second list will be
    // compared with, the head of its chain so far.
    constexpr std::size_t ahead = 64;
    std::size_t mask = label_index.size - 1;
    for (std::size_t i = count; i-- > 0;) {
        if (i >= ahead) {
            __builtin_prefetch(&label_index.slots[labels[i - ahead].hash & mask], 1);
        }
        if (i >= ahead / 2) {
            if (const Label* head = likely_record(label_index, labels[i - ahead / 2].hash)) {
                prefetch_span(inline_label(head), pair_text_span);
            }
        }
        auto [label, hash] = labels[i];
        IndexSlot& slot = index_slot(label_index, hash, record_label(label), {});
        if (slot.record == 0) {
            ++label_index.used;
        }
        label->next_same = slot_record(slot);
        slot = make_slot(label, hash);
    }
}

// Brings the label index up to date with label_list. The labels are taken last to first
// and each goes to the front of its chain, so that every chain is in label_list order. The
// list links forward only: it is taken in segments, the last first, each from its first
// label (label_segments) into a buffer of its own size, so that the building needs no
// memory that grows with the labels beside the index.
void label_index_update() {
    std::size_t count = stored_count;
    if (label_index_count == count) {
        return;
    }
    index_renew(label_index, index_size(count));
    static HashedLabel labels[label_segment]; // 64 KiB: not for the stack
    for (std::size_t k = label_segments.size(); k-- > 0;) {
        std::size_t n = 0;
        for (const ListNode* node = label_segments[k]; node != nullptr && n < label_segment;
             node = node->next) {
            auto* label = static_cast<Label*>(node->data);
            labels[n++] = {label, index_hash(label_index, record_label(label), {})};
        }
        label_index_insert(labels, n);
    }
    label_index_count = count;
}

// One aux file being read. The files of the include chain, the top-level file first, are
// kept in a vector rather than in nested calls, so that nesting of any depth
// costs no stack.
struct AuxFrame {
    std::string name;
    unsigned long long line_no;
    dev_t device;
    ino_t inode;
    TextReader reader;
    bool continues; // the last piece filled the buffer: the next is not a line start
};

// Copies the texts one after the other into block, each with its terminator.
void pack_texts(char* block, std::initializer_list<std::string_view> texts) {
    for (std::string_view text : texts) {
        std::memcpy(block, text.data(), text.size());
        block += text.size();
        *block++ = '\0';
    }
}

std::uint8_t text_size(std::string_view field) {
    return static_cast<std::uint8_t>(field.size()); // fields hold at most label_field_max
}

// A new Label holding the five fields, not yet stored.
// Its node in label_list comes in the same allocation, right before it: walking the list
// then reads one place per label.
Label* new_label(const std::string_view fields[5]) {
    std::size_t texts = fields[0].size() + fields[1].size() + fields[2].size() + fields[3].size() +
                        fields[4].size() + 5;
    std::size_t size = sizeof(ListNode) + sizeof(Label) + texts;
    void* block = arena_alloc(size);
    FATAL_CHECK(block != nullptr, "label != 0");
    auto* label = reinterpret_cast<Label*>(static_cast<ListNode*>(block) + 1);
    *label = Label{nullptr,
                   0,
                   {text_size(fields[0]), text_size(fields[1]), text_size(fields[2]),
                    text_size(fields[3]), text_size(fields[4])},
                   static_cast<std::uint8_t>(arena_size(size) - size),
                   0};
    pack_texts(reinterpret_cast<char*>(label + 1),
               {fields[0], fields[2], fields[1], fields[3], fields[4]});
    return label;
}

// The blocks of the labels whose override did not fit in their record.
std::unordered_map<const Label*, char*> replaced_blocks;

// Replaces pageref_mode, list_mode and page with those of fields. The label and list texts
// stay: they are equal by construction, and lookups compare them after the record. Most
// overrides keep the sizes (an "n" becomes a "p", page 12 becomes page 15): the new texts
// then go where the old ones were, and the database phase finds them in the record it
// reads anyway, not in a block elsewhere.
void replace_label_texts(Label* label, const std::string_view fields[5]) {
    std::size_t size = fields[1].size() + fields[3].size() + fields[4].size() + 3;
    std::uint8_t* sizes = label->sizes;
    std::size_t old_size = std::size_t{sizes[1]} + sizes[3] + sizes[4] + 3;
    if (label->replaced == 0 && size <= old_size + label->spare) {
        pack_texts(reinterpret_cast<char*>(label + 1) + sizes[0] + sizes[2] + 2,
                   {fields[1], fields[3], fields[4]});
        label->spare =
            static_cast<std::uint8_t>(std::min<std::size_t>(old_size + label->spare - size, 127));
    } else {
        auto* block = static_cast<char*>(std::malloc(size));
        FATAL_CHECK(block != nullptr, "label->page != 0");
        pack_texts(block, {fields[1], fields[3], fields[4]});
        char*& kept = replaced_blocks[label];
        std::free(kept);
        kept = block;
        label->replaced = 1;
    }
    sizes[1] = text_size(fields[1]);
    sizes[3] = text_size(fields[3]);
    sizes[4] = text_size(fields[4]);
}

// hash is that of the label's (label, list) pair, as the lookup before took it.
void store_label(Label* label, const std::string_view fields[5], std::uint64_t hash) {
    // New records are stored only for a (label, list) pair not stored yet.
    pair_index_add(label, hash, fields[1], fields[3]);
    auto* node = reinterpret_cast<ListNode*>(label) - 1;
    list_link(label_list, node, label);
    if (stored_count % label_segment == 0) {
        label_segments.push_back(node);
    }
    ++stored_count;
}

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
    AuxFrame frame{std::move(name), 0, 0, 0, TextReader{}, false};
    // Every file of the chain keeps its read block: past the few levels that documents
    // nest, small blocks keep a chain thousands of files deep in bounded memory.
    std::size_t block_size = chain.size() < deep_include ? 0 : deep_block_size;
    if (text_open(frame.reader, frame.name.c_str(), block_size) != 0) {
        report_error("input-file %s", frame.name.c_str());
        return 1;
    }
    struct stat info {};
    fstat(frame.reader.fd, &info);
    for (const AuxFrame& open : chain) {
        if (open.device == info.st_dev && open.inode == info.st_ino) {
            text_close(frame.reader);
            log_message(1, screen_and_log, "\n%s:%llu include cycle: %s not read again",
                        chain.back().name.c_str(), chain.back().line_no, frame.name.c_str());
            return 0;
        }
    }
    frame.device = info.st_dev;
    frame.inode = info.st_ino;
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

// Whether a record of the chain of label text `label` belongs to list: the chain holds only
// records of that text, so the list text follows at the same distance in each.
bool in_list(const Label* record, std::string_view label, std::string_view list) {
    return text_equals(inline_label(record) + label.size() + 1, list);
}

// The record of label in list, searched from chain, the first record of its label text.
// Labels are named in a few lists as a rule, and the records of the chain are those the
// database phase has asked for anyway; past a few records the pair index goes straight to
// the match, so that a label named in many lists costs no long walk.
constexpr int chain_walk = 4;

Label* first_in_list(Label* chain, std::string_view label, std::string_view list) {
    Label* record = chain;
    for (int i = 0; i < chain_walk && record != nullptr; ++i, record = record->next_same) {
        if (in_list(record, label, list)) {
            return record;
        }
    }
    if (record == nullptr) {
        return nullptr;
    }
    return slot_label(index_find(pair_index, label, list, index_hash(pair_index, label, list)));
}

} // namespace

Label* find_label(ListCursor& cursor, int restart, std::string_view label,
                  std::optional<std::string_view> list) {
    if (restart == 0) {
        label_index_update();
        cursor.first =
            slot_label(index_find(label_index, label, {}, index_hash(label_index, label, {})));
        cursor.current = cursor.first;
        if (list && cursor.current != nullptr) {
            cursor.current = first_in_list(cursor.current, label, *list);
            return cursor.current;
        }
    } else {
        if (cursor.current == nullptr) {
            return nullptr;
        }
        cursor.current = cursor.current->next_same;
    }
    for (; cursor.current != nullptr; cursor.current = cursor.current->next_same) {
        if (!list || in_list(cursor.current, label, *list)) {
            return cursor.current;
        }
    }
    return nullptr;
}

void prefetch_label_slot(std::string_view label) {
    label_index_update();
    if (label_index.size != 0) {
        std::uint64_t hash = index_hash(label_index, label, {});
        __builtin_prefetch(&label_index.slots[hash & (label_index.size - 1)]);
    }
}

void prefetch_labels(const std::string_view* labels, std::size_t count) {
    label_index_update();
    if (label_index.size == 0) {
        return;
    }
    std::size_t mask = label_index.size - 1;
    std::uint64_t hashes[64];
    count = std::min(count, std::size(hashes));
    for (std::size_t i = 0; i < count; ++i) {
        hashes[i] = index_hash(label_index, labels[i], {});
        __builtin_prefetch(&label_index.slots[hashes[i] & mask]);
    }
    // The record each lookup compares, which the database phase also reads and marks; then
    // the next record of its chain, which it visits next: on a wait for memory once per
    // batch, not once per label.
    const Label* firsts[std::size(hashes)];
    for (std::size_t i = 0; i < count; ++i) {
        firsts[i] = likely_record(label_index, hashes[i]);
        if (firsts[i] != nullptr) {
            prefetch_span(firsts[i], record_span);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (const Label* next = firsts[i] != nullptr ? firsts[i]->next_same : nullptr) {
            prefetch_span(next, record_span);
        }
    }
}

long long count_unresolved(const List& labels) {
    long long count = 0;
    for (const ListNode* node = labels.first; node != nullptr; node = node->next) {
        const auto* label = static_cast<const Label*>(node->data);
        if (label->resolved == 0) {
            LabelTexts texts = label_texts(*label);
            log_message(1, screen_and_log, "\n%.*s[%.*s](%.*s)%.*s@%.*s unresolved",
                        VIEW(texts.label), VIEW(texts.pageref_mode), VIEW(texts.list),
                        VIEW(texts.list_mode), VIEW(texts.page));
            ++count;
        }
    }
    return count;
}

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

#ifdef __SSE2__
// Bit i tells whether p[i] is "}", for the 16 bytes from p.
std::uint64_t close_bits(const char* p) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('}'))));
}

// scan_label_fields for a text of 16 to 64 characters, as most reference lines are: the
// closing braces are found all at once, as bits of a mask, from 16-byte loads inside the
// text (the last one may overlap the one before).
int scan_short_label_fields(std::string_view text, std::string_view fields[5]) {
    std::size_t n = text.size();
    std::uint64_t closes = close_bits(text.data() + n - 16) << (n - 16);
    for (std::size_t i = 0; i + 16 < n; i += 16) {
        closes |= close_bits(text.data() + i) << i;
    }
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
#endif

} // namespace

int scan_label_fields(std::string_view text, std::string_view fields[5]) {
#ifdef __SSE2__
    if (text.size() >= 16 && text.size() <= 64) {
        return scan_short_label_fields(text, fields);
    }
#endif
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

bool label_overrides(std::string_view stored_pageref_mode, std::string_view stored_list_mode,
                     std::string_view new_pageref_mode, std::string_view new_list_mode) {
    if (stored_pageref_mode == "n" && new_pageref_mode != "n") {
        return true;
    }
    return stored_list_mode == "n" && new_list_mode != "n";
}

const char* replaced_label_texts(const Label& label) {
    return replaced_blocks.find(&label)->second;
}

void labels_reset() {
    index_clear(label_index);
    index_clear(pair_index);
    stored_count = label_index_count = 0;
    label_segments.clear();
    for (auto& [label, block] : replaced_blocks) {
        std::free(block);
    }
    replaced_blocks.clear();
    label_list = List{}; // its nodes live in the arena, with their labels
    for (void* block : arena_blocks) {
        std::free(block);
    }
    arena_blocks.clear();
    arena_next = nullptr;
    arena_left = 0;
}
