// The platform's folder separator and the file-name helpers that use it.
#pragma once

#include <string>

#ifdef _WIN32
inline constexpr char PathDelim = '\\';
#else
inline constexpr char PathDelim = '/';
#endif

// Everything up to and including the last separator ("" when there is none).
inline std::string ExtractFilePath(const std::string& FileName) {
  const auto slash = FileName.rfind(PathDelim);
  return slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1);
}

// Everything after the last separator.
inline std::string ExtractFileName(const std::string& FileName) {
  const auto slash = FileName.rfind(PathDelim);
  return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}
