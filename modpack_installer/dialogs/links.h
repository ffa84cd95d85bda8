// The addresses the installer hands to the shell. Each goes to the shell
// unchanged.
#pragma once

inline constexpr const char kContactMailAddress[] = "mailto:tarrock@example.org";
inline constexpr const char kAuthorWebSite[] = "https://tarrock.example.org/";
inline constexpr const char kFenmarshWebSite[] = "https://fenmarsh.example.org/";
inline constexpr const char kTobrinWebSite[] = "https://tobrin.example.org/";

// Opens `address` with the user's browser or mail program; returns at once and
// does not look at the outcome.
void OpenLink(const char* address);
