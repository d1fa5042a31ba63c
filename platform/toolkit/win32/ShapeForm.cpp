// The window shape on Windows: the mask's visible rectangles become the window's region.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/ShapeForm.h"

#include "platform/toolkit/Form.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/win32/FormWindow.h"

using namespace toolkit::win32;

TOrganicShapeFormLight::TOrganicShapeFormLight(TForm* AOwner) : TComponent(AOwner), form_(AOwner) {}

void TOrganicShapeFormLight::SetApplyMaskToForm(bool Apply) {
  apply_ = Apply;
  FormWindow* window = form_ ? FormWindow::Of(Native(form_->Handle())) : nullptr;
  if (!window) return;
  // Handled before the mask is looked at, so the shape can be dropped even when the mask is empty.
  if (!Apply) {
    window->SetShape({});
    return;
  }
  // An empty mask leaves the window's size and shape as they are, though apply_ is already set.
  if (mask_.Width() <= 0 || mask_.Height() <= 0) return;
  const std::vector<TRect> rects = VisibleRects(mask_, invisible_);
  // The rectangles are in the mask's pixels, so the client area takes the mask's size in frame
  // pixels.
  form_->SetClientSize(mask_.Width(), mask_.Height());
  window->SetShape(rects);
}
