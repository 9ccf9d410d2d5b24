#pragma once

#include <QString>

namespace platform {

// Whether two paths lead to the same file: the same device and inode, links
// followed (two names of one file, a link and its target). False when either
// does not exist.
bool SameFile(const QString& a, const QString& b);

// Whether the file at `file` lies inside the folder `folder` (at any depth)
// or is that folder, judged by device and inode of the folder and of each
// folder on the file's way up, links followed. False when either does not
// exist.
bool LiesWithin(const QString& file, const QString& folder);

} // namespace platform
