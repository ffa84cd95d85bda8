/*
 * Looks up the fixed names and status texts of an archive kind, and tests whether a path exists.
 */
#include "procedures/archive_kinds.h"

namespace {

constexpr ArchiveKindInfo kKinds[] = {
    {ArchiveKind::Graphics, "graphics.drs", "gra", "Copying graphics.drs to Back-up folder",
     "Installing graphics.drs"},
    {ArchiveKind::Gamedata, "gamedata.drs", "gam", "Copying gamedata.drs to Back-up folder",
     "Installing gamedata.drs"},
    {ArchiveKind::Terrain, "terrain.drs", "ter", "Copying terrain.drs to Back-up folder",
     "Installing terrain.drs"},
    {ArchiveKind::Interfac, "interfac.drs", "int", "Copying interfac.drs to Back-up folder",
     "Installing interfac.drs"},
    {ArchiveKind::Sounds, "sounds.drs", "sou", "Copying sounds.drs to Back-up folder",
     "Installing sounds.drs"},
};

}  // namespace

// The reference points into the static table, so it stays valid for the whole run.
const ArchiveKindInfo& KindInfo(ArchiveKind kind) {
  for (const ArchiveKindInfo& info : kKinds) {
    if (info.kind == kind) return info;
  }
  // A kind without a row gets the graphics row.
  return kKinds[0];
}

// A wildcard in `path` counts as found when at least one entry matches.
bool PathExists(const std::string& path) {
  CFileFind finder;
  return finder.FindFile(path.c_str()) != FALSE;
}
