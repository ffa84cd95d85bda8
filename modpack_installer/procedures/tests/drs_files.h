// DRS archives for the installer's tests: written from a table of members and
// read back into one, so that a test can say which members an install must
// change.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

// The members of one archive: (table extension, member number) -> bytes.
using DrsMembers = std::map<std::pair<std::string, std::int32_t>, std::string>;

// The 4-byte table type of an extension: " pls" for slp, "anib" for bin,
// " vaw" for wav.
std::string TableType(const std::string& extension);

// A whole archive in the dense layout: the 64-byte header, the table records
// in ascending order of their extensions, every table's member records, then
// the members' bytes in member order.
std::string DrsBytes(const DrsMembers& members);

// The members of an archive, or nothing when the bytes are not a well-formed
// archive (a record or a member outside the file, or an unknown table type).
std::optional<DrsMembers> ReadDrs(const std::string& bytes);

// The bytes a test gives a member or a modpack file: `seed` repeated, with a
// length that depends on it.
std::string FillerBytes(const std::string& seed);
