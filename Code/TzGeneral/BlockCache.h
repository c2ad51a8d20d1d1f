//! BlockCache: a per-thread cache of freed memory blocks of one size, for the small objects
//! that are made and destroyed by the million (the atoms and bonds of every molecule read).
//! A class routes its operator new and delete through it; blocks of any other size (those of
//! a derived class) go straight to the global allocator. A freed block is kept for the next
//! allocation on the same thread, up to a bound; a block freed on another thread joins that
//! thread's cache. When a thread ends, its cache is handed back to the global allocator.
//! Builds with AddressSanitizer or ThreadSanitizer bypass the cache, so that a use after
//! free is still caught and every block's life is seen by the sanitizer.
#pragma once
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORLAN_BLOCK_CACHE_ENABLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORLAN_BLOCK_CACHE_ENABLED 0
#endif
#endif
#ifndef VORLAN_BLOCK_CACHE_ENABLED
#define VORLAN_BLOCK_CACHE_ENABLED 1
#endif

namespace Vorlan {

template <std::size_t BlockSize>
class BlockCache {
  static_assert(BlockSize >= sizeof(void *), "a cached block holds the link to the next one");

 public:
  static void *allocate(std::size_t size) {
    if (VORLAN_BLOCK_CACHE_ENABLED && size == BlockSize && s_state.head) {
      FreeBlock *b = s_state.head;
      s_state.head = b->next;
      --s_state.count;
      return b;
    }
    return ::operator new(size);
  }

  static void release(void *p, std::size_t size) noexcept {
    if (VORLAN_BLOCK_CACHE_ENABLED && size == BlockSize && !s_state.closed &&
        s_state.count < kMaxBlocks) {
      if (!s_state.drainerArmed) arm();
      auto *b = static_cast<FreeBlock *>(p);
      b->next = s_state.head;
      s_state.head = b;
      ++s_state.count;
      return;
    }
    ::operator delete(p);
  }

 private:
  // About 256 KiB per size and thread for atom-sized blocks.
  static constexpr unsigned int kMaxBlocks = 4096;

  struct FreeBlock {
    FreeBlock *next;
  };
  // Trivially destructible, so it stays readable while other thread-local and static objects
  // are destroyed (their atoms may be freed then): `closed` sends those to the allocator.
  struct State {
    FreeBlock *head = nullptr;
    unsigned int count = 0;
    bool drainerArmed = false;
    bool closed = false;
  };
  struct Drainer {
    ~Drainer() {
      s_state.closed = true;
      while (s_state.head) {
        FreeBlock *b = s_state.head;
        s_state.head = b->next;
        ::operator delete(b);
      }
      s_state.count = 0;
    }
  };

  // Touching the drainer registers its destructor for this thread.
  static void arm() noexcept {
    s_state.drainerArmed = true;
    static thread_local Drainer drainer;
    (void)&drainer;
  }

  static inline thread_local constinit State s_state{};
};

}  // namespace Vorlan
