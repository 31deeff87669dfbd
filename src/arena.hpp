// The label store's memory: the blocks that label records are carved from, freed only all
// at once, and the zeroed tables of the indexes, both on huge pages where the system offers
// them. What goes into a record is left to labels.cpp, the tables' layout to label_index.cpp.
#ifndef WORDLARK_ARENA_HPP
#define WORDLARK_ARENA_HPP

#include <cstddef>

// size bytes of zeroed memory, aligned for a Label, that live until arena_reset; null when
// the system has no memory left. Bytes as far as a field is long past the end of the last
// record handed out may be read: they lie inside its block.
void* arena_alloc(std::size_t size);

// The bytes that arena_alloc hands out for a request of size bytes (at least size).
std::size_t arena_size(std::size_t size);

// Frees every block of the arena.
void arena_reset();

// size bytes of memory that reads as zero, or null; to be freed with zeroed_free(block, size)
// (a null block is ignored). Large tables come straight from the system, on huge pages.
void* zeroed_alloc(std::size_t size);
void zeroed_free(void* block, std::size_t size);

#endif
