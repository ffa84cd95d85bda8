// A stand-in for a started tool: writes the arguments it received, as the C
// runtime split its command line, to argv.txt (each ended by a NUL byte), and
// how it was started to started.txt (current folder, start-up flags, show
// command), both in its current folder. Its exit status is the number of
// arguments.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (FILE* out = std::fopen("argv.txt", "wb")) {
    for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, out);
    std::fclose(out);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  ::GetStartupInfoA(&startup);
  char folder[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, folder);
  if (FILE* out = std::fopen("started.txt", "wb")) {
    std::fprintf(out, "%s\n%lu\n%u\n", folder, static_cast<unsigned long>(startup.dwFlags),
                 static_cast<unsigned>(startup.wShowWindow));
    std::fclose(out);
  }
  return argc - 1;
}
