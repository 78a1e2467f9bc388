/*
 * Counts an allocation against the free bytes only when the host allocator succeeds; release gives
 * the size back.
 */
#include "machine/heap.h"

#include <new>

namespace dospc {

void* Heap::allocate(uint32_t size) {
  if (size > free_) return nullptr;
  void* block = ::operator new(size == 0 ? 1 : size, std::nothrow);
  if (block) free_ -= size;
  return block;
}

void Heap::release(void* block, uint32_t size) {
  if (!block) return;
  ::operator delete(block);
  free_ += size;
}

}  // namespace dospc
