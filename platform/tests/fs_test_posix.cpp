// POSIX answers to fs_test_support.h.
#include "fs_test_support.h"

namespace fstest {

const char* perOs(const char* posix, const char* /*windows*/) { return posix; }

bool searchDeliversDotEntries() { return false; }

void markHidden(const std::string& /*path*/) {}

char fullPathSeparator() { return '/'; }

std::string rootPrefix() { return std::string(); }

}  // namespace fstest
