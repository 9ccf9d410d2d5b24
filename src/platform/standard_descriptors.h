#pragma once

namespace platform {

// Makes sure descriptors 0, 1 and 2 are open, so that no file the program
// opens takes the place of standard input, output or error. A closed one is
// opened onto the null device, the wrong way round (input for writing,
// output and error for reading), so that whatever is written to a closed
// standard output still fails as it would have, and is never reported as
// written. Call it first thing in main(). Nothing to do where there are no
// such descriptors.
void OpenClosedStandardDescriptors();

} // namespace platform
