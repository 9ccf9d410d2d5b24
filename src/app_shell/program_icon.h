#pragma once

namespace app_shell {

// Gives the program its window icon (64 and 256 px) once the first window
// has painted. Decoding the images costs several milliseconds, which the
// user would otherwise wait for before seeing any window; the title bars
// and task bars take the icon a moment later. Call once, with the
// application object made.
void SetProgramIconAfterFirstPaint();

} // namespace app_shell
