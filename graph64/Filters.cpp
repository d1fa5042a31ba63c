// Placeholder bodies, replaced as this file is written.
#include "graph64/graph64.h"

void TBitmap64::MirrorHorizontal() {}
void TBitmap64::Blur() {}
void TBitmap64::Soften() {}
void TBitmap64::Smear() {}
