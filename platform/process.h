// Process set-up for the console tools.
#pragma once

namespace platform {

// Makes failures reach the program as error results instead of signals (a
// write past the file size limit fails with EFBIG rather than killing the
// process).
void prepareConsoleProcess();

}  // namespace platform
