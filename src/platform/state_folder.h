#pragma once

#include <QString>

namespace platform {

// The folder where the program keeps what must outlive a run that ended
// badly (the recovery journals): $XDG_STATE_HOME/yearsmith, or
// ~/.local/state/yearsmith when XDG_STATE_HOME is unset, empty or not an
// absolute path. Qt has no name for this location, so it is read here.
QString StateFolder();

// Creates `path` and any missing parents; the folder itself is readable
// only by its owner (mode 0700). True when it exists afterwards.
bool MakePrivateFolder(const QString& path);

} // namespace platform
