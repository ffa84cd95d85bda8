#include "platform/process.h"

namespace platform {

// Windows reports every file failure as an error result already.
void prepareConsoleProcess() {}

}  // namespace platform
