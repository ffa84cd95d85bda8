// Whole-file copies that never leave a half-written file under the name of
// the copy: the bytes go to a temporary file beside the target, which then
// takes the target's place in one step.
#pragma once

#include <string>

// The temporary name used for a copy to `target`: the target's name with
// ".tmp" appended, in the target's folder.
std::string TemporaryCopyName(const std::string& target);

// Copies `source` to the temporary name of `target`. False when the copy
// failed; no temporary file is left then.
bool CopyToTemporary(const std::string& source, const std::string& target);

// Puts the temporary copy of `target` in the target's place, replacing an
// older file of that name, and has the move written through to the disk
// before it returns. False when that failed; the temporary file is removed
// then and the target stays as it was.
bool CommitTemporary(const std::string& target);

// Removes a temporary copy of `target` that is not going to be committed.
void DiscardTemporary(const std::string& target);

// CopyToTemporary and CommitTemporary: afterwards `target` holds either its
// old contents or all of `source`.
bool CopyFileSafely(const std::string& source, const std::string& target);
