// The shaped-window component: cuts its form to the outline of a mask picture.
// Pixels of the invisible colour are cut away; every other pixel stays.
#pragma once

#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/Component.h"

class TForm;

class TOrganicShapeFormLight : public TComponent {
 public:
  explicit TOrganicShapeFormLight(TForm* AOwner);

  // Fill it (any pixel format) before applying; changes show at the next apply.
  TBitmap& Mask() { return mask_; }
  TColor InvisibleColor() const { return invisible_; }
  void SetInvisibleColor(TColor Color) { invisible_ = Color; }

  // True with a mask of positive size: the form's client area takes the mask's
  // size, only the mask's pixels that are not of the invisible colour remain of the
  // window (drawing, pointer input), and the window is redrawn. False gives the
  // whole rectangle back.
  bool ApplyMaskToForm() const { return apply_; }
  void SetApplyMaskToForm(bool Apply);

 private:
  TForm* form_;
  TBitmap mask_;
  TColor invisible_ = clWhite;
  bool apply_ = false;
};
