/*
 * Cuts a form's window to the visible rectangles of a mask, or gives it back its whole rectangle.
 */
#include "platform/toolkit/ShapeForm.h"

#include "platform/toolkit/Form.h"
#include "platform/toolkit/Mask.h"
#include "platform/toolkit/gtk/FormWindow.h"

TOrganicShapeFormLight::TOrganicShapeFormLight(TForm* AOwner) : TComponent(AOwner), form_(AOwner) {}

void TOrganicShapeFormLight::SetApplyMaskToForm(bool Apply) {
  apply_ = Apply;
  FormWindow* window = form_ ? FormWindow::Of(form_->Handle()) : nullptr;
  if (!window) return;
  if (!Apply) {
    window->SetShape({});
    return;
  }
  // An empty mask leaves the form's size and shape as they were, though apply_ is already set.
  if (mask_.Width() <= 0 || mask_.Height() <= 0) return;
  form_->SetClientSize(mask_.Width(), mask_.Height());
  window->SetShape(VisibleRects(mask_, invisible_));
}
