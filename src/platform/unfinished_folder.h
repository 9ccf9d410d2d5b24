#pragma once

#include <QString>

namespace platform {

// A folder written beside its target before it takes the target's place is
// marked unfinished while its writer lives: it holds the sign file
// kUnfinishedSign, which the writer keeps locked. A writer that is killed
// leaves its folder behind, the sign in it and the lock gone with the
// process; the next writer beside it clears such folders. A folder without
// the sign (one that already took a target's place, or anything else) is
// never cleared, nor one whose writer still holds the lock.
inline constexpr char kUnfinishedSign[] = ".yearsmith-unfinished";

// Marks the folder open as `folder` unfinished. Gives the descriptor that
// holds the lock, for MarkFinished, or -1 where the folder cannot be marked
// (it is then never cleared by another writer).
int MarkUnfinished(int folder);

// The folder is finished: the sign is removed and the lock given up.
void MarkFinished(int folder, int lock);

// Removes every folder in `parent` whose name starts with `prefix`, that
// holds the sign and whose writer is gone.
void ClearAbandoned(const QString& parent, const QString& prefix);

} // namespace platform
