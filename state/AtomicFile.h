#pragma once
// Whole-file replacement that a crash, a second writer or something planted in the
// directory cannot turn into a damaged or misdirected file, for the save files and the
// desktop settings. POSIX only; no logging, so a build of the store alone can use it.
//
// A write goes to a temporary created afresh (O_EXCL, never an existing name, so no link or
// FIFO placed there is followed or opened) with a random name beside the file, is flushed,
// and is renamed over the file. The writer holds an advisory lock on its temporary while it
// works, which is how a clean-up tells a crash's leftover from a live write.
#include <string>
#include <string_view>

namespace state {

// Where a write to path lands: the final target when path is a symlink to a regular file
// (so a link into a dotfiles folder keeps working), otherwise path itself.
std::string WriteTarget(const std::string& path);

// Replaces the file at WriteTarget(path) with data, creating missing directories. Returns
// "" on success, else what failed (and, in *errorNumber, the errno of the step that
// failed); on failure the previous file is left whole.
std::string ReplaceFile(const std::string& path, std::string_view data, int* errorNumber = nullptr);

// Moves the file at path aside as path + ".unreadable", or ".unreadable.1", ".2" ... when
// that name is taken: an earlier copy is never overwritten. Returns the new path, or "" with
// `error` (and *errorNumber) set when it could not.
std::string MoveAside(const std::string& path, std::string* error, int* errorNumber = nullptr);

// Whether a directory entry is a temporary of ReplaceFile (or of the builds before it,
// which used ".NAME.tmp" and "NAME.tmp-PID").
bool IsTemporaryName(std::string_view fileName);

// Removes the temporaries in dir that no live writer holds, and anything else planted at
// such a name (unlinked, never opened through a link). Only safe for the one process that
// owns the directory. Returns how many it removed.
int RemoveStaleTemporaries(const std::string& dir);

}  // namespace state
