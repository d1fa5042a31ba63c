// Placeholder bodies, replaced as this file is written.
#include "graph64/graph64.h"

void TBitmap64::BlendPixel(int32_t, int32_t, uint32_t) {}
void TBitmap64::HLine(int32_t, int32_t, int32_t, uint32_t) {}
void TBitmap64::VLine(int32_t, int32_t, int32_t, uint32_t) {}
void TBitmap64::Line(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void TBitmap64::Ellipse(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void TBitmap64::Circle(int32_t, int32_t, int32_t, uint32_t) {}
void TBitmap64::BlendLine(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void TBitmap64::BlendHLine(int32_t, int32_t, int32_t, uint32_t) {}
void TBitmap64::FillRect(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void TBitmap64::Rectangle(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
void TBitmap64::BlendFillRect(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
