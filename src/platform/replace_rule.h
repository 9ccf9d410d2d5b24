#pragma once

#include <QString>
#include <QStringList>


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

// What stands at a path where a folder of files is about to be written
// whole, as the folder rule sees it.
enum class FolderTarget {
    Nothing,     // no folder yet: a new one may be made
    Empty,       // an empty folder, or one that holds only kept folders
    OwnFolder,   // a folder this program wrote: its marker lists every file in it
    Changed,     // such a folder, with files changed since they were written
    Foreign,     // a folder holding a file the marker does not list, or no marker
    NotAFolder,  // a file, a device, a pipe, a socket
    LinkLoop,    // symbolic links that lead back to themselves
    LinkToNothing,  // a symbolic link whose target does not exist
    MountPoint,     // the root of a mounted file system: it cannot be swapped for another folder
    HoldsCurrentFolder,  // the current folder or one above it: it would be swapped away from under the user
};

// The one rule that decides whether a folder may be replaced whole: a folder
// that does not exist, that is empty, or that this program wrote before. A
// folder the program wrote holds the marker file `marker`, a regular file
// whose lines (LF, '#' starting a comment) name, relative to the folder and
// with '/' between folders, every file the program wrote; besides those it
// may hold only the folders on the way to them and the folders of
// `keptFolders` (the note tool's own, which the writer keeps as they are),
// whatever those hold. Anything else in it (a file or link the marker does
// not name, a folder on no listed path) makes it foreign. A folder that holds
// only kept folders counts as empty. A link to a folder is judged by the
// folder it leads to; a link to nothing is refused, as is a folder that
// cannot be swapped (a mount point) or must not be (it holds the current
// folder). `path` ending in "/" or "/." names the folder itself. The marker's
// layout is folder_marker.h; a folder of ours whose listed files hold other
// bytes than were written is Changed, and `changed`, when given, gets their
// paths.
FolderTarget CheckFolderTarget(const QString& path, const QString& marker, const QStringList& keptFolders,
                               QStringList* changed = nullptr);

// `path` without the trailing "/" and "/." that name the same folder
// ("Vault/", "Vault/." and "Vault/./" are "Vault"; "/" stays).
QString FolderPathOf(const QString& path);


} // namespace platform
