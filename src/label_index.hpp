// The label and pair indexes: open-addressing tables of 8-byte slots that lead to stored
// labels, their hashing, probing and prefetching, and the label index's building from
// label_list. The records and the duplicate rule are left to labels.cpp, the memory to arena.cpp.
#ifndef WORDLARK_LABEL_INDEX_HPP
#define WORDLARK_LABEL_INDEX_HPP

#include "labels.hpp"
#include "list.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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

// The pair index: (label, list) to the one record of that pair, always up to date.
extern LabelIndex pair_index;
// The label index: label text to the first record of that text in label_list; brought up to
// date by label_index_update.
extern LabelIndex label_index;

// The label text of a record, stored right after it and followed by its list text.
inline const char* inline_label(const Label* label) {
    return reinterpret_cast<const char*>(label + 1);
}

inline Label* slot_record(const IndexSlot& slot) {
    return reinterpret_cast<Label*>(static_cast<std::uintptr_t>(slot.record) << 3);
}

// Compares a stored text with a view without measuring the stored text first. The view
// holds no NUL, so a stored text that is shorter differs from it at its terminator; the
// bytes after that may be read but decide nothing (the arena keeps them inside its block).
// Only texts stored inline in the arena are compared this way.
bool text_equals(const char* text, std::string_view view);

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

// The hash of a key of index: the label text, and in the pair index the list text too.
inline std::uint64_t index_hash(const LabelIndex& index, std::string_view label,
                                std::string_view list) {
    std::uint64_t hash = label_hash(label);
    return index.by_list ? (hash ^ (label_hash(list) * 0xC2B2AE3D27D4EB4Full)) : hash;
}

// The hash bits a slot keeps: the top ones, which pick no slot in a table of any size here.
inline std::uint64_t hash_tag(std::uint64_t hash) {
    return hash >> 46;
}

// The slot of label (and list, in the pair index): its own slot if it is stored, otherwise
// the empty slot where it goes.
inline IndexSlot& index_slot(const LabelIndex& index, std::uint64_t hash, std::string_view label,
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

// The slot of a stored key, whose hash is hash (index_hash), or null. Inline, with the probe:
// every reference line looks its pair up.
inline IndexSlot* index_find(const LabelIndex& index, std::string_view label, std::string_view list,
                             std::uint64_t hash) {
    if (index.size == 0) {
        return nullptr;
    }
    IndexSlot& slot = index_slot(index, hash, label, list);
    return slot.record != 0 ? &slot : nullptr;
}

// The record a slot leads to, or null for no slot.
Label* slot_label(const IndexSlot* slot);

// Notes in a pair index slot whether the stored pageref_mode and list_mode are "n".
void set_weak_flags(IndexSlot& slot, std::string_view pageref_mode, std::string_view list_mode);

// Adds a label whose pair is not stored yet to the pair index, with the hash of its pair;
// the label is not in label_list yet.
void pair_index_add(Label* label, std::uint64_t hash, std::string_view pageref_mode,
                    std::string_view list_mode);

// Notes that the label of node has just been appended to label_list; the label index takes
// it at its next update.
void label_index_note_stored(const ListNode* node);

// Brings the label index up to date with label_list.
void label_index_update();

// The record that a lookup for hash will most likely compare, or null: that of the first
// slot of its probe when the hash there matches, otherwise that of the second. For the
// prefetches only: a loop along the probe mispredicts its end about as often as a probe
// takes more than one step, which costs more than the rare wrong guess.
inline const Label* likely_record(const LabelIndex& index, std::uint64_t hash) {
    std::size_t mask = index.size - 1;
    const IndexSlot& home = index.slots[hash & mask];
    const IndexSlot& next = index.slots[(hash + 1) & mask];
    return slot_record(home.tag == hash_tag(hash) ? home : next);
}

// Requests the lines holding the first size bytes from p: a record and its texts lie
// anywhere in a block, so even a short one crosses a line boundary as often as not.
// Inlined by force, like every function that only prefetches (see prefetch_slot in aux_reader.cpp).
[[gnu::always_inline]] inline void prefetch_span(const void* p, std::size_t size) {
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + size - 1);
}

// What lookups read of a record: the label and list texts, which are short as a rule.
inline constexpr std::size_t pair_text_span = 24;

// Asks the memory for what find_label(cursor, 0, labels[i]) will read, with or without a
// list, for each of the count labels, all at once: a batch of lookups then waits for memory
// about once, not once per lookup. prefetch_label_slot asks for the first step only, the
// index slot of one label: done well before, it spares prefetch_labels that wait too. Both
// change nothing but the timing.
void prefetch_labels(const std::string_view* labels, std::size_t count);
void prefetch_label_slot(std::string_view label);

// Empties both indexes.
void indexes_reset();

#endif
