/*
 * Hands the arguments after the program name to runTool; argc 0 gives an empty list.
 */
#include <string>
#include <vector>

#include "archive_tool/console/driver.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  platform::prepareConsoleProcess();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return drs::runTool(arguments);
}
