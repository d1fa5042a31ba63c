/*
 * Cuts a form's window to the mask pixels that differ from the invisible colour, by way of a Qt
 * region built from rectangles.
 */
#include "platform/toolkit/ShapeForm.h"

#include <QRegion>
#include <QWidget>
#include <vector>

#include "platform/toolkit/Form.h"
#include "platform/toolkit/Mask.h"

TOrganicShapeFormLight::TOrganicShapeFormLight(TForm* AOwner) : TComponent(AOwner), form_(AOwner) {}

void TOrganicShapeFormLight::SetApplyMaskToForm(bool Apply) {
  apply_ = Apply;
  if (!form_) return;
  auto* window = static_cast<QWidget*>(form_->Handle());
  if (!Apply) {
    window->clearMask();
    return;
  }
  if (mask_.Width() <= 0 || mask_.Height() <= 0) return;

  std::vector<QRect> rects;
  for (const TRect& r : VisibleRects(mask_, invisible_))
    rects.emplace_back(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  QRegion shape;
  // The rectangles come sorted by band and never overlap, as setRects requires.
  shape.setRects(rects.data(), static_cast<int>(rects.size()));
  // The region is in mask pixels, so the client area takes the mask's size for the two to line up.
  form_->SetClientSize(mask_.Width(), mask_.Height());
  window->setMask(shape);
  window->update();
}
