// The window shape on Windows: the mask's visible rectangles become the window's region.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/ShapeForm.h"

#include <vector>

#include "platform/toolkit/Form.h"
#include "platform/toolkit/Mask.h"

using namespace toolkit::win32;

TOrganicShapeFormLight::TOrganicShapeFormLight(TForm* AOwner) : TComponent(AOwner), form_(AOwner) {}

void TOrganicShapeFormLight::SetApplyMaskToForm(bool Apply) {
  apply_ = Apply;
  if (!form_) return;
  NativeHwnd window = Native(form_->Handle());
  if (!Apply) {
    SetWindowRgn(window, nullptr, TRUE);
    return;
  }
  if (mask_.Width() <= 0 || mask_.Height() <= 0) return;

  const std::vector<TRect> rects = VisibleRects(mask_, invisible_);
  // One region from all rectangles at once: a region data block, as the system builds regions itself.
  std::vector<std::byte> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* region = reinterpret_cast<RGNDATA*>(data.data());
  region->rdh.dwSize = sizeof(RGNDATAHEADER);
  region->rdh.iType = RDH_RECTANGLES;
  region->rdh.nCount = static_cast<DWORD>(rects.size());
  region->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  region->rdh.rcBound = RECT{0, 0, mask_.Width(), mask_.Height()};
  auto* out = reinterpret_cast<RECT*>(region->Buffer);
  for (std::size_t i = 0; i < rects.size(); ++i) out[i] = RECT{rects[i].Left, rects[i].Top, rects[i].Right, rects[i].Bottom};
  HRGN shape = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region);
  if (!shape) throw std::runtime_error("cannot shape the window: " + SystemText(GetLastError()));
  form_->SetClientSize(mask_.Width(), mask_.Height());
  // The system owns the region from here on.
  if (!SetWindowRgn(window, shape, TRUE)) {
    DeleteObject(shape);
    throw std::runtime_error("cannot shape the window: " + SystemText(GetLastError()));
  }
}
