#include "database.hpp"

#include "globals.hpp"
#include "label_index.hpp"
#include "labels.hpp"
#include "message.hpp"
#include "simd.hpp"

#include <cerrno>

unsigned long long line_no = 0;

namespace {

constexpr std::string_view entry_start = "@entry{";
static_assert(entry_start.size() >= 4 && entry_start.size() <= 16); // starts_with_text

// Reused from record to record so that reading costs no allocation per entry.
std::string entry_key;
std::string entry_term;
std::string entry_description;

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void skip_white(std::string_view record, std::size_t& position) {
    while (position < record.size() && is_white(record[position])) {
        ++position;
    }
}

// Reads one field, counting braces. A "}" that brings the depth to 0 ends the field and
// is not stored; so does a "," when commas end the field. A brace right after a backslash
// is an ordinary character. Returns false when the record ends first. Every character
// before the one that ends the field belongs to it, braces included: the field is one run
// of the record, copied once.
bool read_field(std::string_view record, std::size_t& position, long long& depth, bool commas_end,
                std::string& field) {
    std::size_t start = position;
    for (;;) {
        position += find_field_stop(record.data() + position, record.size() - position, commas_end);
        if (position >= record.size()) {
            field.assign(record.data() + start, record.size() - start);
            return false;
        }
        char c = record[position++];
        bool escaped = record[position - 2] == '\\';
        if (c == '{' && !escaped) {
            ++depth;
        } else if ((c == '}' && !escaped && --depth <= 0) || c == ',') {
            field.assign(record.data() + start, position - 1 - start);
            return true;
        }
    }
}

} // namespace

int parse_entry(std::string_view record, std::string& key, std::string& term,
                std::string& description, std::size_t& position) {
    position = entry_start.size();
    long long depth = 1;
    term.clear();
    description.clear();
    if (!read_field(record, position, depth, true, key)) {
        return 1;
    }
    skip_white(record, position);
    if (depth > 0 && !read_field(record, position, depth, true, term)) {
        return 1;
    }
    if (term.empty()) {
        term = key;
    }
    skip_white(record, position);
    if (depth > 0 && !read_field(record, position, depth, false, description)) {
        return 1;
    }
    return 0;
}

void write_entry(TextWriter& stream, const char* file_name, std::string_view list,
                 const std::string& key, const std::string& term, const std::string& description,
                 std::string_view trailer, std::string_view list_mode,
                 std::string_view pageref_mode, std::string_view page) {
    text_write_parts(stream, "\\WordlarkEntry{", list, key, "@{", key, "}{", term, "}{",
                     description, "}{", trailer, "}{", list, "}{", list_mode, "}{\\WordlarkPage{",
                     pageref_mode, "}{", page, "}}|WordlarkNull}{0}\n");
    log_marker('o');
    if (log_wanted(4, logfile)) {
        log_message(4, logfile, "\n%s:%llu %s@%s(%s) used *", file_name, line_no, key.c_str(),
                    term.c_str(), description.c_str());
    }
    ++db_success;
}

void resolve_entry(int pass, const char* file_name, const std::string& record) {
    std::size_t position = 0;
    if (parse_entry(record, entry_key, entry_term, entry_description, position) != 0) {
        log_marker('x');
        log_message(1, logfile, "\n%s:%llu parse error: %s", file_name, line_no, record.c_str());
        ++db_parse_errors;
        return;
    }
    std::string_view trailer = std::string_view(record).substr(position);
    while (!trailer.empty() && trailer.back() == ' ') {
        trailer.remove_suffix(1);
    }
    if (pass == 0) {
        ListCursor cursor{};
        for (Label* label = find_label(cursor, 0, entry_key); label != nullptr;
             label = find_label(cursor, 1, entry_key)) {
            if (label->resolved == 0) {
                LabelTexts texts = label_texts(*label);
                write_entry(output_stream, file_name, texts.list, entry_key, entry_term,
                            entry_description, trailer, texts.list_mode, texts.pageref_mode,
                            texts.page);
                label->resolved = 1;
            } else {
                log_marker('i');
                log_message(3, logfile, "\n%s:%llu %.*s already resolved", file_name, line_no,
                            VIEW(entry_key));
                ++db_already_defined;
            }
        }
    } else if (pass == 1) {
        ListCursor wildcards{};
        Label* wildcard = find_label(wildcards, 0, "*");
        if (wildcard == nullptr) {
            log_marker('.');
            if (log_wanted(5, logfile)) {
                log_message(5, logfile, "\n%s:%llu %s@%s(%s) not needed", file_name, line_no,
                            entry_key.c_str(), entry_term.c_str(), entry_description.c_str());
            }
            return;
        }
        for (; wildcard != nullptr; wildcard = find_label(wildcards, 1, "*")) {
            ListCursor explicit_reference{};
            LabelTexts texts = label_texts(*wildcard);
            if (find_label(explicit_reference, 0, entry_key, texts.list) == nullptr) {
                write_entry(output_stream, file_name, texts.list, entry_key, entry_term,
                            entry_description, trailer, texts.list_mode, texts.pageref_mode,
                            texts.page);
                wildcard->resolved = 1;
            }
        }
    }
}

namespace {

// Complete records are handed on in small batches: the labels that a batch will look up are
// requested from memory together (prefetch_labels), then the records are resolved one by
// one, in order, each with the line number of its own hand-on.
struct HandedRecord {
    std::string text;
    unsigned long long line_no;
    std::string_view key; // likely_key of text, taken when the record was handed on
};

constexpr std::size_t record_batch = 16;
// Records longer than this give their buffer back once resolved: memory follows the longest
// record being assembled, not the longest records ever read.
constexpr std::size_t kept_record_capacity = 64 * 1024;

HandedRecord handed[record_batch];
std::size_t handed_count = 0;

// The key as the lookups will see it, near enough to fetch its labels: the text after
// "@entry{" up to the first comma, brace or backslash.
std::string_view likely_key(std::string_view record) {
    std::size_t end = entry_start.size();
    while (end < record.size() && record[end] != ',' && record[end] != '{' && record[end] != '}' &&
           record[end] != '\\') {
        ++end;
    }
    return record.substr(entry_start.size(), end - entry_start.size());
}

// Whether the records of this pass look their keys up: every record of pass 0, and those
// of pass 1 when a "*" label is stored (it then looks each key up in the lists of the "*"
// labels, in the records that pass 0 looks at).
bool keys_looked_up = false;

void prefetch_entries() {
    std::string_view keys[record_batch];
    for (std::size_t i = 0; i < handed_count; ++i) {
        keys[i] = handed[i].key;
    }
    if (keys_looked_up) {
        prefetch_labels(keys, handed_count);
    }
}

void resolve_handed(int pass, const char* name) {
    prefetch_entries();
    unsigned long long lines_read = line_no;
    for (std::size_t i = 0; i < handed_count; ++i) {
        line_no = handed[i].line_no;
        resolve_entry(pass, name, handed[i].text);
        if (handed[i].text.capacity() > kept_record_capacity) {
            std::string().swap(handed[i].text);
        }
    }
    line_no = lines_read;
    handed_count = 0;
}

// The record is complete: it joins the batch, which is resolved when full. The index slots
// its key will need are asked for now, so that they are in by then.
void hand_on(int pass, const char* name) {
    std::string_view key = handed[handed_count].key = likely_key(handed[handed_count].text);
    if (keys_looked_up) {
        prefetch_label_slot(key);
    }
    handed[handed_count++].line_no = line_no;
    if (handed_count == record_batch) {
        resolve_handed(pass, name);
    }
}

} // namespace

void read_database(int pass, TextReader& file, const char* name) {
    line_no = 0;
    ListCursor wildcards{};
    keys_looked_up = pass == 0 || find_label(wildcards, 0, "*") != nullptr;
    bool pending = false;
    bool started = false;
    bool continues = false; // the previous piece filled the buffer: this one is not a line start
    TextPiece piece;
    while (text_read_piece(file, piece)) {
        std::string_view line = piece.text;
        if (!line.empty() && line.back() == '\n') {
            ++line_no;
        }
        bool line_start = !continues;
        continues = piece.filled;
        bool is_entry_start = line_start && starts_with_text(line, entry_start);
        if (!started && !is_entry_start) {
            continue;
        }
        started = true;
        if (is_entry_start) {
            if (pending) {
                hand_on(pass, name);
            }
            handed[handed_count].text.assign(line);
            pending = true;
        } else if (line_start && !line.empty() && line.front() == '%') {
            continue;
        } else {
            handed[handed_count].text.append(line);
        }
        std::string& record = handed[handed_count].text;
        if (!record.empty() && record.back() == '\n') {
            record.back() = ' ';
        }
    }
    if (pending) {
        hand_on(pass, name);
    }
    resolve_handed(pass, name);
}

void read_databases() {
    for (int pass = 0; pass <= 1; ++pass) {
        for (const ListNode* node = database_list.first; node != nullptr; node = node->next) {
            const char* name = static_cast<const std::string*>(node->data)->c_str();
            TextReader file;
            if (text_open(file, name) != 0) {
                report_error("database %s", name);
                continue;
            }
            log_message(2, screen, "(%s ", name);
            read_database(pass, file, name);
            if (file.error != 0) {
                errno = file.error;
                report_error("database %s", name);
            }
            text_close(file);
            log_message(2, screen, ")");
        }
    }
}
