/*
 * Copies go to a temporary name first and are then moved onto the target, so CommitTemporary needs
 * an earlier successful CopyToTemporary for the same target. A caller with several files can hold
 * one commit back until its other copies are in place.
 */
#include "procedures/safe_copy.h"

#include <windows.h>

#include "framework/platform_calls.h"

std::string TemporaryCopyName(const std::string& target) { return target + ".tmp"; }

bool CopyToTemporary(const std::string& source, const std::string& target) {
  const std::string temporary = TemporaryCopyName(target);
  // FALSE lets the copy overwrite a temporary file left from before.
  if (AfxPlatformCalls().CopyFileA(source.c_str(), temporary.c_str(), FALSE)) return true;
  // A copy that broke off may have left part of the file.
  ::DeleteFileA(temporary.c_str());
  return false;
}

bool CommitTemporary(const std::string& target) {
  const std::string temporary = TemporaryCopyName(target);
  if (::MoveFileExA(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  ::DeleteFileA(temporary.c_str());
  return false;
}

void DiscardTemporary(const std::string& target) { ::DeleteFileA(TemporaryCopyName(target).c_str()); }

bool CopyFileSafely(const std::string& source, const std::string& target) {
  return CopyToTemporary(source, target) && CommitTemporary(target);
}
