// Accounting of the program's dynamic memory: the free bytes of the DOS heap.
// Blocks themselves come from the host's allocator; the heap only counts, so
// that a program sees the same free amounts as on the machine it was written
// for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dospc {

class Heap {
 public:
  explicit Heap(uint32_t free_bytes = 600000) : free_(free_bytes) {}
  uint32_t available() const { return free_; }
  // Allocates size bytes. Returns nullptr when fewer are free; the caller
  // decides whether that is an error. The block is not initialised.
  void* allocate(uint32_t size);
  // Returns a block of the given size, as allocated before.
  void release(void* block, uint32_t size);

 private:
  uint32_t free_;
};

}  // namespace dospc
