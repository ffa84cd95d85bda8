/*
 * Sets SIGXFSZ to ignored for the whole process, including later threads.
 */
#include <csignal>

#include "platform/process.h"

namespace platform {

void prepareConsoleProcess() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
