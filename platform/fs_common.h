// Pieces of the file layer shared by its per-OS implementations; not for
// callers of the layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/fs.h"

namespace platform::common {

// The buffer of copies that go through user space.
inline constexpr std::size_t kCopyBufferSize = std::size_t{1} << 20;

// Copies `size` bytes from the current position of `source` to that of
// `target` through one fixed buffer.
File::CopyResult copyThroughBuffer(File& source, File& target, std::uint64_t size);

}  // namespace platform::common
