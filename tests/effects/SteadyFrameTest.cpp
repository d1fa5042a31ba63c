// A composed menu frame allocates nothing, not even when a page gives way to the
// next: the particle list keeps the storage of the largest page it has held.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "effects/TextPages.h"
#include "tests/effects/MenuFrame.h"

namespace {
std::atomic<long> Allocations{0};
}  // namespace

// Kept out of line so that no caller sees the malloc inside and pairs it with a delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(SteadyFrame, MenuFramesAllocateNothing) {
  menu_frame::TMenuScene scene;
  menu_frame::LoadMenuScene(scene, 5);
  scene.PointerX = 220;  // over "install": its hint is drawn too
  scene.PointerY = 20;
  const int32_t firstPage = PageIndex;
  const long before = Allocations.load();
  for (int frame = 0; frame < 1000; ++frame) menu_frame::ComposeMenuFrame(scene);
  EXPECT_EQ(Allocations.load() - before, 0);
  // The run went through a change of page.
  EXPECT_NE(PageIndex, firstPage);
}
