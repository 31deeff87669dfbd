// Memory of the label store: the arena's blocks and the zeroed tables, and the huge pages
// that back both. The store decides what the memory holds (labels.cpp, label_index.cpp).
#include "arena.hpp"

#include "labels.hpp"
#include "platform.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Label records and the index are reached at random, once per reference: in blocks backed
// by huge pages where the system offers them, a lookup costs far fewer TLB misses. Fresh
// memory costs a page fault per page on first touch, so index memory comes zeroed from the
// system instead of being cleared again.
constexpr std::size_t huge_page = huge_page_size;

// The first huge page boundary at or after p, and the advice to back size bytes from there
// with huge pages: they back only whole, aligned 2 MiB ranges.
char* huge_page_start(char* p, std::size_t size) {
    auto address = reinterpret_cast<std::uintptr_t>(p);
    char* start = p + (huge_page - address % huge_page) % huge_page;
    pages_advise_huge(start, size);
    return start;
}

// Label records are never released one by one: they are carved out of large zeroed blocks
// (so the bytes after the last record are defined too). Each block begins with the address
// of the block before it. Chained so, rather than listed in a container, the blocks stay
// reachable from arena_last until the process ends: a container is destroyed at exit, and
// the blocks would then be reached only through pointers into their middle, which leak
// checkers report as lost.
struct ArenaBlock {
    ArenaBlock* previous;
};
ArenaBlock* arena_last = nullptr;
char* arena_next = nullptr;
std::size_t arena_left = 0;

// Every block ends in this much room past its last record, so that a comparison of a stored
// text with a field (text_equals) may read as far as the field is long.
constexpr std::size_t arena_slack = label_field_max + 8;

} // namespace

void* zeroed_alloc(std::size_t size) {
    if (size < huge_page) {
        return std::calloc(1, size);
    }
    return pages_alloc(size);
}

void zeroed_free(void* block, std::size_t size) {
    if (size < huge_page) {
        std::free(block);
    } else {
        pages_free(block, size);
    }
}

// The bytes that arena_alloc hands out for a request of size bytes.
std::size_t arena_size(std::size_t size) {
    return (size + alignof(Label) - 1) / alignof(Label) * alignof(Label);
}

void* arena_alloc(std::size_t size) {
    size = arena_size(size);
    if (size + arena_slack > arena_left) {
        std::size_t block_size = std::max(size + arena_slack, huge_page);
        block_size = (block_size + huge_page - 1) / huge_page * huge_page;
        // One huge page more, to use an aligned range of the block (see pages_alloc).
        auto* memory =
            static_cast<char*>(std::calloc(1, sizeof(ArenaBlock) + block_size + huge_page));
        if (memory == nullptr) {
            return nullptr;
        }
        auto* block = reinterpret_cast<ArenaBlock*>(memory);
        block->previous = arena_last;
        arena_last = block;
        arena_next = huge_page_start(memory + sizeof(ArenaBlock), block_size);
        arena_left = block_size;
    }
    void* result = arena_next;
    arena_next += size;
    arena_left -= size;
    return result;
}

void arena_reset() {
    while (arena_last != nullptr) {
        ArenaBlock* previous = arena_last->previous;
        std::free(arena_last);
        arena_last = previous;
    }
    arena_next = nullptr;
    arena_left = 0;
}
