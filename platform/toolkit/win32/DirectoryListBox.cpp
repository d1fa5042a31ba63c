// The folder list on Windows: a list box with the open path from the drive's root, indented step by step, and
// the current folder's subfolders under it. Double-click or Enter opens an entry.
#include "platform/toolkit/win32/Native.h"

#include "platform/toolkit/DirectoryListBox.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/toolkit/Guard.h"

using namespace toolkit::win32;
namespace fs = std::filesystem;

namespace {

NativeHwnd ListOf(HWND h) { return Native(h); }

// Absolute and tidy, without a trailing separator except for a drive's root.
std::string CleanFolder(const std::string& path) {
  const std::wstring wide = Wide(path);
  wchar_t full[32768];
  const DWORD n = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(std::size(full)), full, nullptr);
  // When the buffer is too small the call returns the size it needs, and on failure 0. In both
  // cases the path is used as it was given.
  std::wstring s = n > 0 && n < std::size(full) ? std::wstring(full, n) : wide;
  while (s.size() > 3 && (s.back() == L'\\' || s.back() == L'/')) s.pop_back();
  return Utf8(s);
}

// The subfolders of folder, hidden and system ones left out, sorted by name without regard to case.
std::vector<std::wstring> SubFoldersOf(const std::wstring& folder) {
  std::vector<std::wstring> names;
  // The folder must not be empty, since its last character is looked at next.
  std::wstring pattern = folder;
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  // The limit to directories is a hint that a file system may ignore, so the loop still tests each
  // entry's attributes.
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchLimitToDirectories, nullptr, 0);
  // A folder that cannot be read gives an empty list and no error, so the list box still shows the
  // path leading to it.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // The ordinal comparison does not depend on the user's language, so the order is the same on
  // every system.
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
  });
  return names;
}

}  // namespace

TDirectoryListBox::TDirectoryListBox(TForm* AOwner) : TControl(AOwner) {
  // The style has no LBS_SORT: the box keeps rows in the order Fill adds them, and a row's index
  // is also its index in the hooks' items.
  NativeHwnd list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                    WS_CHILD | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 100,
                                    100, Native(ParentHandle()), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!list) throw std::runtime_error("cannot create the folder list: " + SystemText(GetLastError()));
  Adopt(toolkit::win32::Handle(list));
  ChildHooks* hooks = HooksOf(list);
  // Shared by double-click and Enter. It looks up the selected row's full path, because the row
  // itself shows just an indented name.
  auto open = [this] {
    NativeHwnd box = ListOf(Handle());
    const LRESULT index = SendMessageW(box, LB_GETCURSEL, 0, 0);
    const std::vector<std::string>& paths = HooksOf(box)->items;
    if (index < 0 || static_cast<std::size_t>(index) >= paths.size()) return;
    // A copy, because Fill clears the vector behind paths and a change of folder may refill the
    // list while the path is still in use.
    const std::string path = paths[static_cast<std::size_t>(index)];
    toolkit::Guarded(this, [&] { SetDirectory(path); });
  };
  hooks->command = [open](int code) {
    if (code == LBN_DBLCLK) open();
  };
  // Returning true makes FormWindow::PreTranslate swallow the key; other keys, such as the arrows,
  // go on to the list box.
  hooks->key = [open](std::uint16_t key) {
    if (key != VK_RETURN) return false;
    open();
    return true;
  };

  wchar_t here[32768];
  const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(std::size(here)), here);
  directory_ = CleanFolder(n > 0 && n < std::size(here) ? Utf8(here, n) : std::string("C:\\"));
  Fill();
}

// Returns the tidied path or throws, telling a path that cannot be found from one that names a
// file.
std::string TDirectoryListBox::ExistingFolder(const std::string& Path) {
  const std::string folder = CleanFolder(Path);
  const DWORD attributes = GetFileAttributesW(Wide(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const auto error = std::make_error_code(attributes == INVALID_FILE_ATTRIBUTES ? std::errc::no_such_file_or_directory
                                                                                 : std::errc::not_a_directory);
    throw fs::filesystem_error("cannot open folder", fs::u8path(folder), error);
  }
  return folder;
}

// Compares the text without regard to case and does not ask the disk: "C:\Work" equals "c:\work",
// but not "C:\Work\".
bool TDirectoryListBox::SameFolder(const std::string& A, const std::string& B) {
  return CompareStringOrdinal(Wide(A).c_str(), -1, Wide(B).c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Rebuilds the rows and the hooks' items side by side: row i shows a name, items[i] holds its full
// path. Any change here must add to both or opening a row would lead to the wrong folder.
// Redrawing is off meanwhile to avoid flicker.
void TDirectoryListBox::Fill() {
  NativeHwnd box = ListOf(Handle());
  SendMessageW(box, WM_SETREDRAW, FALSE, 0);
  SendMessageW(box, LB_RESETCONTENT, 0, 0);
  std::vector<std::string>& paths = HooksOf(box)->items;
  paths.clear();

  // The open path: the drive's root down to the current folder, one step of indent each.
  const std::wstring root = Wide(Drive());
  std::wstring current = Wide(directory_);
  std::vector<std::wstring> chain;
  // Walks upwards and collects each step. With root "C:\" and folder "C:\A\B" it gathers "C:\A\B",
  // "C:\A" and "C:\"; the root is put in whole because cutting at its backslash would leave "C:".
  // Reversed, the rows read "C:\", "A", "B" with growing indent.
  for (std::wstring p = current;;) {
    chain.push_back(p);
    const std::size_t slash = p.find_last_of(L'\\');
    if (p.size() <= root.size() || slash == std::wstring::npos) break;
    p = slash + 1 <= root.size() ? root : p.substr(0, slash);
  }
  std::reverse(chain.begin(), chain.end());
  std::wstring indent;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::wstring& step = chain[i];
    const std::wstring name = i == 0 ? step : step.substr(step.find_last_of(L'\\') + 1);
    SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((indent + name).c_str()));
    paths.push_back(Utf8(step));
    indent += L"  ";
  }
  // The current folder is the last step of the path, so this is taken before the subfolders are
  // added; in the example above it is 2.
  const LRESULT currentIndex = static_cast<LRESULT>(paths.size()) - 1;
  std::wstring prefix = current;
  // A drive's root already ends in a backslash, and a second one would spoil the stored paths.
  if (prefix.back() != L'\\') prefix += L'\\';
  for (const std::wstring& name : SubFoldersOf(current)) {
    SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((indent + name).c_str()));
    paths.push_back(Utf8(prefix + name));
  }
  SendMessageW(box, LB_SETCURSEL, static_cast<WPARAM>(currentIndex), 0);
  SendMessageW(box, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(box, nullptr, TRUE);
}

// Reads the disk anew, so it can differ from the rows shown if folders were added or removed since
// Fill.
std::vector<std::string> TDirectoryListBox::SubFolders() const {
  std::vector<std::string> names;
  for (const std::wstring& name : SubFoldersOf(Wide(directory_))) names.push_back(Utf8(name));
  return names;
}
