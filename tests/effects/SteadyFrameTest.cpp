// A composed menu frame allocates nothing, not even when a page gives way to the
// next: the particle list keeps the storage of the largest page it has held.
#include <gtest/gtest.h>

#include "effects/TextPages.h"
#include "tests/effects/MenuFrame.h"
#include "tests/support/AllocationCounter.h"

TEST(SteadyFrame, MenuFramesAllocateNothing) {
  menu_frame::TMenuScene scene;
  menu_frame::LoadMenuScene(scene, 5);
  scene.Frame.PointerX = 220;  // over "install": its hint is drawn too
  scene.Frame.PointerY = 20;
  const int32_t firstPage = PageIndex;
  const long before = alloc_count::Allocations();
  for (int frame = 0; frame < 1000; ++frame) menu_frame::ComposeMenuFrame(scene);
  EXPECT_EQ(alloc_count::Allocations() - before, 0);
  // The run went through a change of page.
  EXPECT_NE(PageIndex, firstPage);
}
