// The label and pair indexes: hashing, growth, the label index's building in segments of
// label_list, and the prefetches of the database phase's lookups. What a record holds is left
// to labels.cpp, the tables' memory to arena.cpp.
#include "label_index.hpp"

#include "arena.hpp"
#include "globals.hpp"
#include "message.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

LabelIndex label_index{false, nullptr, 0, 0};
LabelIndex pair_index{true, nullptr, 0, 0};

namespace {

std::size_t stored_count = 0;      // labels in label_list
std::size_t label_index_count = 0; // labels of label_list in the label index
// The node of every label_segment-th label of label_list, from the first.
constexpr std::size_t label_segment = 4096;
std::vector<const ListNode*> label_segments;

// A slot leading to label, whose key has hash; without the flags of the duplicate rule.
IndexSlot make_slot(const Label* label, std::uint64_t hash) {
    auto address = reinterpret_cast<std::uintptr_t>(label);
    FATAL_CHECK(address % 8 == 0 && address >> 47 == 0, "label address < 2^47");
    return IndexSlot{address >> 3, hash_tag(hash), 0, 0};
}

// The label and list texts of a record, as first stored (inline_label).
std::string_view record_label(const Label* label) {
    return {inline_label(label), label->sizes[0]};
}

std::string_view record_list(const Label* label) {
    return {inline_label(label) + label->sizes[0] + 1, label->sizes[2]};
}

// What the database phase reads of a record: the record with all its texts.
constexpr std::size_t record_span = 64;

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

} // namespace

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

void set_weak_flags(IndexSlot& slot, std::string_view pageref_mode, std::string_view list_mode) {
    slot.weak_pageref = pageref_mode == "n";
    slot.weak_list_mode = list_mode == "n";
}

Label* slot_label(const IndexSlot* slot) {
    return slot != nullptr ? slot_record(*slot) : nullptr;
}

void pair_index_add(Label* label, std::uint64_t hash, std::string_view pageref_mode,
                    std::string_view list_mode) {
    pair_index_grow();
    std::string_view text = record_label(label);
    std::string_view list = record_list(label);
    IndexSlot& slot = index_slot(pair_index, hash, text, list) = make_slot(label, hash);
    set_weak_flags(slot, pageref_mode, list_mode);
    ++pair_index.used;
}

void label_index_note_stored(const ListNode* node) {
    if (stored_count % label_segment == 0) {
        label_segments.push_back(node);
    }
    ++stored_count;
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

void indexes_reset() {
    index_clear(label_index);
    index_clear(pair_index);
    stored_count = label_index_count = 0;
    label_segments.clear();
}
