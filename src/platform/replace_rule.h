#pragma once

#include <QString>

namespace platform {

// What stands at a path that is about to be written whole, as the replace
// rule sees it.
enum class ReplaceTarget {
    Nothing,       // no file yet: a new one may be made
    WritableFile,  // a regular file that may be replaced
    ReadOnlyFile,  // a regular file that must not be replaced
    Folder,
    OtherKind,     // a device, a pipe, a socket: never replaced
    LinkLoop,      // symbolic links that lead back to themselves: never replaced
};

// The one rule that decides whether a file may be replaced, for the desktop
// program's save and the companion's output alike: a regular file that the
// effective user may write and that has at least one write permission bit.
// A link is judged by what it points to, where the write goes. The bit
// matters to root, whom the system lets write any file: root still never
// replaces a file of mode 0444. A loop of links is refused: writing there
// would put a regular file in place of a link.
ReplaceTarget CheckReplaceTarget(const QString& path);

} // namespace platform
