// Copying members out of an archive into external files.
#pragma once

#include <string>

#include "archive_tool/archive/archive.h"

namespace drs {

// The file name a member is extracted under: its member name with every byte
// that could leave the output folder or is not allowed in a file name replaced.
std::string safeOutputName(const std::string& memberName);

// Extracts every selected member into `outputFolder` ("" is the current
// folder); returns how many.
int extractMembers(const ArchiveImage& image, const std::string& archivePath, const SelectionFlags& flags,
                   bool silent, const std::string& outputFolder);

}  // namespace drs
