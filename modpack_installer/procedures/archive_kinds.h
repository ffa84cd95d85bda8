// The five archives of data\ that Install backs up and patches, with the
// member prefix their files carry in a modpack, and the game folder's paths
// that Install and Uninstall share.
#pragma once

#include <array>
#include <string>

#include "app/installer_dialog.h"

struct ArchiveKindInfo {
  ArchiveKind kind;
  const char* file;           // e.g. "graphics.drs"
  const char* prefix;         // e.g. "gra"
  const char* backUpStatus;   // "Copying graphics.drs to Back-up folder"
  const char* installStatus;  // "Installing graphics.drs"
};

const ArchiveKindInfo& KindInfo(ArchiveKind kind);

// The order in which the archives are backed up (and restored).
inline constexpr std::array<ArchiveKind, 5> kBackUpOrder = {
    ArchiveKind::Graphics, ArchiveKind::Gamedata, ArchiveKind::Terrain, ArchiveKind::Interfac,
    ArchiveKind::Sounds};
// The order of the tool runs of an install.
inline constexpr std::array<ArchiveKind, 5> kToolRunOrder = {
    ArchiveKind::Sounds, ArchiveKind::Gamedata, ArchiveKind::Interfac, ArchiveKind::Terrain,
    ArchiveKind::Graphics};

// The back-up of graphics.drs stands for the whole back-up set of data\.
inline constexpr const char kBackUpMarker[] = "data\\backup\\graphics.drs";
inline constexpr const char kData2BackUpMarker[] = "data2\\backup\\graphics.drs";

// True when a search of the file system for `path` finds an entry (a file or
// a folder), relative to the current directory.
bool PathExists(const std::string& path);
