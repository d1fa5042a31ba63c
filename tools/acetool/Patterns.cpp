/*
 * Decides which archive entries a command applies to by matching their names against member and
 * exclude patterns. Selection asks MatchesPattern about each pattern, which tries the glob on the
 * full name and then on every parent folder. Names and patterns are folded character by character
 * during the comparison, so callers pass them as they are. Selection also remembers which member
 * patterns matched, so Unmatched is meaningful only after all entries have gone through Choose.
 */
#include "tools/acetool/Patterns.h"

namespace acetool {

namespace {

// Folds ASCII letters only and ignores the locale; other bytes have to match exactly.
char Fold(char c) {
  if (c == '\\') return '/';
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

// A bracket class at pattern[0] == '['; sets *length to the class's length, 0 when it is not closed (the '['
// is then an ordinary character).
bool ClassMatches(std::string_view pattern, char c, std::size_t* length) {
  // c must already be folded, as only the pattern's side is folded here.
  std::size_t at = 1;
  const bool negated = at < pattern.size() && (pattern[at] == '!' || pattern[at] == '^');
  if (negated) ++at;
  bool found = false;
  bool first = true;
  // A `]` in first place is a member of the class, not its end: `[]a]` matches `]` or `a`.
  for (; at < pattern.size() && (first || pattern[at] != ']'); first = false) {
    char low = Fold(pattern[at]);
    char high = low;
    // A dash just before the closing bracket forms no range, so `[a-]` matches `a` or `-`.
    if (at + 2 < pattern.size() && pattern[at + 1] == '-' && pattern[at + 2] != ']') {
      high = Fold(pattern[at + 2]);
      at += 3;
    } else {
      at += 1;
    }
    if (low <= c && c <= high) found = true;
  }
  if (at >= pattern.size()) {
    *length = 0;
    return false;
  }
  *length = at + 1;
  return found != negated;
}

// Iterative glob with one backtracking point per star: linear in practice, never exponential on hostile
// patterns or names.
bool Glob(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size()) {
      const char pc = pattern[p];
      const char nc = Fold(name[n]);
      if (pc == '*') {
        // The star first matches nothing; this saves where to resume if that fails. It also runs
        // across separators, so `*.txt` matches `docs/a.txt`.
        starP = ++p;
        starN = n;
        continue;
      }
      if (pc == '?') {
        ++p;
        ++n;
        continue;
      }
      std::size_t length = 0;
      if (pc == '[' && ClassMatches(pattern.substr(p), nc, &length)) {
        p += length;
        ++n;
        continue;
      }
      // A closed class that did not match must not be retried as a literal `[`; only an unclosed
      // one, with length 0, may.
      if (!(pc == '[' && length != 0) && Fold(pc) == nc) {
        ++p;
        ++n;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    // The latest star swallows one more character and matching resumes behind it. With `a*b` and
    // `axbxb`, the first `b` leaves `xb` over, so the star grows until the last `b` ends the name.
    n = ++starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  while (!pattern.empty() && IsSeparator(pattern.back())) pattern.remove_suffix(1);
  // A pattern made only of separators chooses nothing.
  if (pattern.empty()) return false;
  if (Glob(pattern, name)) return true;
  // A folder chooses what lies beneath it.
  for (std::size_t at = 0; at < name.size(); ++at)
    if (IsSeparator(name[at]) && Glob(pattern, name.substr(0, at))) return true;
  return false;
}

// matched_ takes its size from the member members_, not from the moved-from parameter, so members_
// must stay declared before matched_.
Selection::Selection(std::vector<std::string> members, std::vector<std::string> excludes)
    : members_(std::move(members)), excludes_(std::move(excludes)), matched_(members_.size(), false) {}

bool Selection::Choose(std::string_view name) {
  bool chosen = members_.empty();
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (MatchesPattern(members_[i], name)) {
      // The loop goes on after a hit so that every matching pattern is marked. The mark stays even
      // if an exclude then drops the entry.
      matched_[i] = true;
      chosen = true;
    }
  }
  if (!chosen) return false;
  for (const std::string& pattern : excludes_)
    if (MatchesPattern(pattern, name)) return false;
  return true;
}

std::vector<std::string> Selection::Unmatched() const {
  std::vector<std::string> unmatched;
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (!matched_[i]) unmatched.push_back(members_[i]);
  return unmatched;
}

}  // namespace acetool
