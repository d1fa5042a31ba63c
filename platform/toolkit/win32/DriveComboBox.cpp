// The drive list on Windows: a drop-down list of the system's drives, linked to the folder list.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/DriveComboBox.h"

#include "platform/toolkit/Guard.h"
#include "platform/toolkit/Volumes.h"

using namespace toolkit::win32;

namespace {

NativeHwnd ComboOf(HWND h) { return Native(h); }

std::wstring ItemText(const toolkit::Volume& v) {
  std::wstring text = Wide(v.root);
  if (!v.label.empty()) text += L"  [" + Wide(v.label) + L"]";
  return text;
}

// Searches the stored roots, not the visible texts, since those may carry a label. The result is
// -1 when the drive is not listed.
int IndexOf(NativeHwnd box, const std::string& root) {
  const std::vector<std::string>& roots = HooksOf(box)->items;
  for (std::size_t i = 0; i < roots.size(); ++i)
    if (CompareStringOrdinal(Wide(roots[i]).c_str(), -1, Wide(root).c_str(), -1, TRUE) == CSTR_EQUAL)
      return static_cast<int>(i);
  return -1;
}

}  // namespace

TDriveComboBox::TDriveComboBox(TForm* AOwner) : TControl(AOwner) {
  // The height includes the drop-down part.
  NativeHwnd combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0,
                                     100, 200, Native(ParentHandle()), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!combo) throw std::runtime_error("cannot create the drive list: " + SystemText(GetLastError()));
  Adopt(toolkit::win32::Handle(combo));
  HooksOf(combo)->command = [this](int code) {
    if (code != CBN_SELCHANGE) return;
    NativeHwnd box = ComboOf(Handle());
    const LRESULT index = SendMessageW(box, CB_GETCURSEL, 0, 0);
    const std::vector<std::string>& roots = HooksOf(box)->items;
    if (index < 0 || static_cast<std::size_t>(index) >= roots.size()) return;
    // Copied, since Refresh clears the vector and would leave a reference dangling.
    const std::string root = roots[static_cast<std::size_t>(index)];
    toolkit::Guarded(this, [&] {
      try {
        SetDrive(root);
      } catch (...) {
        ShowDrive(drive_);  // the choice did not take: show the drive still in use
        throw;
      }
    });
  };
  // At this point no drive is set, so Refresh selects nothing; the next call picks the drive of
  // the current folder.
  Refresh();
  ShowDrive(toolkit::VolumeRootOf("."));
}

void TDriveComboBox::Refresh() {
  NativeHwnd box = ComboOf(Handle());
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  std::vector<std::string>& roots = HooksOf(box)->items;
  roots.clear();
  for (const toolkit::Volume& v : toolkit::MountedVolumes()) {
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ItemText(v).c_str()));
    roots.push_back(v.root);
  }
  // Emptying the box lost the selection. If the drive in use is no longer among the volumes,
  // ShowDrive appends it again.
  if (!drive_.empty()) ShowDrive(drive_);
}

std::vector<std::string> TDriveComboBox::Drives() const { return HooksOf(ComboOf(Handle()))->items; }

// Only moves the selection and records the drive. CB_SETCURSEL sends no CBN_SELCHANGE, so the
// command hook does not run and SetDrive is not entered again.
void TDriveComboBox::ShowDrive(const std::string& root) {
  NativeHwnd box = ComboOf(Handle());
  int index = IndexOf(box, root);
  if (index < 0) {
    // A drive that appeared since the list was read.
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(root).c_str()));
    // Appended to both the box and the items, so the new row's index is the last one in each.
    HooksOf(box)->items.push_back(root);
    index = static_cast<int>(HooksOf(box)->items.size()) - 1;
  }
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  drive_ = root;
}
