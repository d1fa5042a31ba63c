// Placeholder bodies, replaced as this file is written.
#include "graph64/graph64.h"

void TBitmap64::LoadDefaultPalette() {}
void TBitmap64::LoadTGA(const std::string&) {}
void TBitmap64::LoadBMP(const std::string&) {}
void TBitmap64::LoadRaw(const std::string&) {}
void TBitmap64::SaveTGA(const std::string&) {}
void TBitmap64::FlipVertical() {}
void TBitmap64::SwapRedBlue() {}
