// Label store: the references of the aux files as records, their storing and overriding,
// their lookup, the unresolved report and the duplicate rule. The indexes behind the lookup
// are in label_index.hpp, the reading of the aux files in aux_reader.hpp.
#ifndef WORDLARK_LABELS_HPP
#define WORDLARK_LABELS_HPP

#include "list.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

// The longest field of a reference line.
inline constexpr std::size_t label_field_max = 128;

// One stored reference. Its five texts of 1 to 128 characters are stored right after the
// record, each followed by a NUL, in the order label, list, pageref_mode, list_mode, page:
// a lookup compares the first two where the record is, and a record with its texts takes
// about one cache line. An override writes the last three over the old ones where they fit
// (with `spare`), otherwise into a block of their own (`replaced`), which few records need:
// the record keeps no pointer to it. label_texts gives the texts.
struct Label {
    Label* next_same;          // next stored record with the same label text, in label_list order
    std::int16_t resolved;     // 1 once an output line has been written for it
    std::uint8_t sizes[5];     // of label, pageref_mode, list, list_mode and page
    std::uint8_t spare : 7;    // unused bytes after the inline texts (at most 127 are counted)
    std::uint8_t replaced : 1; // the last three texts are in replaced_label_texts(label)
};
static_assert(label_field_max <= UINT8_MAX, "the size of a field fits in a byte");

struct LabelTexts {
    std::string_view label;        // key of the referenced term; "*" stands for every term
    std::string_view pageref_mode; // "n" is the weakest value in the duplicate rule
    std::string_view list;         // the glossary list the reference belongs to
    std::string_view list_mode;    // "n" is the weakest value in the duplicate rule
    std::string_view page;
};

// The block holding pageref_mode, list_mode and page of a label whose override did not fit
// in its record, in that order, each followed by a NUL.
const char* replaced_label_texts(const Label& label);

// The texts of a record; each is followed by a NUL.
inline LabelTexts label_texts(const Label& label) {
    const auto* text = reinterpret_cast<const char*>(&label + 1);
    const std::uint8_t* size = label.sizes;
    const char* rest =
        label.replaced != 0 ? replaced_label_texts(label) : text + size[0] + size[2] + 2;
    return {{text, size[0]},
            {rest, size[1]},
            {text + size[0] + 1, size[2]},
            {rest + size[1] + 1, size[3]},
            {rest + size[1] + size[3] + 2, size[4]}};
}

// Iteration state of find_label: first is the record a search starts from, current the
// last match (null once a search has run off the end). Zero-initialise before first use.
struct ListCursor {
    Label* first;
    Label* current;
};

// restart 0 searches from the first stored label with text `label`; restart 1 continues
// after the last match. With a list text only labels of that list match. Returns the
// match, or null when there is none (and then restart 1 keeps returning null).
// Visits the matches in label_list order. A search costs one hash lookup, and each step
// of restart 1 one record of that label; a search with a list text walks at most a few
// records before it takes a second hash lookup.
Label* find_label(ListCursor& cursor, int restart, std::string_view label,
                  std::optional<std::string_view> list = std::nullopt);

// A new Label holding the five fields of a reference line, not yet stored; never null
// (out of memory is a fatal check).
Label* new_label(const std::string_view fields[5]);

// Appends a new label to label_list; its (label, list) pair is not stored yet, and hash is
// that pair's (index_hash of the pair index), as the lookup before took it.
void store_label(Label* label, const std::string_view fields[5], std::uint64_t hash);

// Gives a stored label the pageref_mode, list_mode and page of fields; the label and list
// texts stay, being equal by construction.
void replace_label_texts(Label* label, const std::string_view fields[5]);

// Lists every label whose resolved is 0 on the screen and in the log; returns how many.
long long count_unresolved(const List& labels);

// The duplicate rule: a new reference replaces a stored one with the same label and list
// only when it turns an "n" pageref_mode, or else an "n" list_mode, into something else.
bool label_overrides(std::string_view stored_pageref_mode, std::string_view stored_list_mode,
                     std::string_view new_pageref_mode, std::string_view new_list_mode);

// Forgets every stored label (tests and fuzzers run many cases in one process).
void labels_reset();

#endif
