// Internal: what the shared form code (FormCore.cpp) asks of a backend's window. Each backend defines its own
// FormWindow and these functions over it.
#pragma once

#include "platform/toolkit/Mask.h"

class FormWindow;
class TBitmap;
class TForm;

namespace toolkit {

FormWindow* CreateFormWindow(TForm& form);
void DestroyFormWindow(FormWindow* window);
// The area of the screen that windows may take (the desktop less its panels), in screen coordinates.
TRect WorkArea(const FormWindow& window);
// The window's outer size, frame included.
void OuterSize(const FormWindow& window, int& width, int& height);
// Puts the window on screen; then, once the form has heard OnShow, lets the window system paint it.
void ShowFormWindow(FormWindow& window);
void AfterFormShown(FormWindow& window);
void Present(FormWindow& window, int x, int y, const TBitmap& bitmap);

}  // namespace toolkit
