#include "platform/toolkit/Scale.h"

namespace toolkit {

int ScaleOfDpi(unsigned dpi) {
  const unsigned whole = dpi / 96;
  return whole < 1 ? 1 : static_cast<int>(whole);
}

void WidenRow(const std::uint32_t* In, int N, int Scale, std::uint32_t* Out) {
  // The common factors get loops the compiler unrolls; the rest take the general one.
  switch (Scale) {
    case 2:
      for (int i = 0; i < N; ++i) Out[2 * i] = Out[2 * i + 1] = In[i];
      return;
    case 3:
      for (int i = 0; i < N; ++i) Out[3 * i] = Out[3 * i + 1] = Out[3 * i + 2] = In[i];
      return;
    default:
      for (int i = 0; i < N; ++i)
        for (int k = 0; k < Scale; ++k) *Out++ = In[i];
  }
}

}  // namespace toolkit
