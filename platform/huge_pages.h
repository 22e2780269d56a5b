#pragma once

// Large blocks that are filled once at start (a kept copy read whole, the records made from it):
// on a system that backs memory with pages of 4 KiB, each page costs a fault when it is first
// written, and a block of megabytes thousands of them. Huge pages (2 MiB) cost one fault each.

#include <cstddef>

namespace corvane::platform {

// Asks the system to back the whole 2 MiB pieces of the `size` bytes at `data` with huge pages
// when they are first touched. Only a hint, for memory not yet touched: where the system has no
// such pages or keeps them off, and for blocks too small to hold such a piece, nothing changes.
void AdviseHugePages(void* data, std::size_t size);

// Readies the heap for a start that fills megabytes in many blocks, large and small (the country
// list, the indexes, Club Log's records), for all threads: one heap for all of them, whose first
// `reserve` bytes beyond what is in use now are backed by huge pages (AdviseHugePages), whose
// blocks below 32 MiB are taken from it, and which keeps what is freed instead of giving it back
// and taking it again. Call it before other threads start, with a reserve below 32 MiB. Only
// where the C library has such settings (glibc); elsewhere, and where huge pages are off,
// nothing changes.
void UseHugePagesForTheHeap(std::size_t reserve);

}  // namespace corvane::platform
