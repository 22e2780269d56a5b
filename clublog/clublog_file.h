#pragma once

// Reading Club Log's country data file, "cty.xml" or its compressed form "cty.xml.gz", through
// the XML event source (platform/xml_events.h), and keeping what it holds between runs.

#include <optional>
#include <string>

#include "clublog/clublog_data.h"

namespace corvane::clublog {

// The file names looked for in the working folder, in this order.
inline constexpr const char* kClubLogFileName = "cty.xml";
inline constexpr const char* kClubLogGzipName = "cty.xml.gz";

// Reads the file at `path`: "<clublog>" holding "<entities>", "<exceptions>", "<prefixes>",
// "<invalid_operations>" and "<zone_exceptions>"; other elements are passed over. A path ending
// in ".gz" is unpacked first (zlib; at most 64 MiB unpacked) into `scratchFolder`, which must
// then be given, and the unpacked copy removed after reading. A file that cannot be read, is no
// regular file, is no well-formed XML, has a line or a text longer than 1 MiB, more than a
// million records, a date that is no ISO 8601 date with its offset, or a number field that is
// no number gives no data and says why in Problem, with the line ("... (line 7)").
ClubLogData ReadClubLogFile(const std::string& path, const std::string& scratchFolder);

// ReadClubLogFile through a compact copy kept in `cacheFolder` (see platform::UserCacheFolder),
// as the country file's zones are kept (countrydata/kept_zones.h): used only while it names the
// file's current identity and its checksum fits; written anew, atomically, otherwise; at most
// 64 MiB. An empty `cacheFolder` keeps no copy (and a ".gz" cannot be read).
ClubLogData ReadClubLogFileKept(const std::string& path, const std::string& cacheFolder);

// Only the copy that ReadClubLogFileKept keeps for the file at `path`: its data while it names
// the file's current identity and its checksum fits, else none. Reads nothing else and writes
// nothing, so that it can run beside other work.
std::optional<ClubLogData> ReadClubLogCopy(const std::string& path, const std::string& cacheFolder);

}  // namespace corvane::clublog
