// The label store: Label records and their texts, storing, overriding, the lookup of
// find_label and the unresolved report, and the duplicate rule. The indexes that lookups go
// through are left to label_index.cpp, the records' memory to arena.cpp.
#include "labels.hpp"

#include "arena.hpp"
#include "globals.hpp"
#include "label_index.hpp"
#include "message.hpp"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <unordered_map>

namespace {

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

// The blocks of the labels whose override did not fit in their record. A block comes from
// the arena, like the records, and lives as long as they do: nothing that the table points to
// needs freeing when the table itself goes, at exit.
std::unordered_map<const Label*, char*> replaced_blocks;

// A block holds the longest texts, so that a label needs one whatever overrides follow.
constexpr std::size_t replaced_block_size = 3 * (label_field_max + 1);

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
        char*& block = replaced_blocks[label];
        if (block == nullptr) {
            block = static_cast<char*>(arena_alloc(replaced_block_size));
            FATAL_CHECK(block != nullptr, "label->page != 0");
            label->replaced = 1;
        }
        pack_texts(block, {fields[1], fields[3], fields[4]});
    }
    sizes[1] = text_size(fields[1]);
    sizes[3] = text_size(fields[3]);
    sizes[4] = text_size(fields[4]);
}

void store_label(Label* label, const std::string_view fields[5], std::uint64_t hash) {
    // New records are stored only for a (label, list) pair not stored yet.
    pair_index_add(label, hash, fields[1], fields[3]);
    auto* node = reinterpret_cast<ListNode*>(label) - 1;
    list_link(label_list, node, label);
    label_index_note_stored(node);
}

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
    indexes_reset();
    replaced_blocks.clear();
    label_list = List{}; // its nodes live in the arena, with their labels
    arena_reset();
}
