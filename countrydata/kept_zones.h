#pragma once

// The country file's zones kept between runs: reading the XML country file costs a run far more
// than the rest of its start, and the file changes a few times a month.

#include <optional>
#include <string>

#include "countrydata/country_file_zones.h"

namespace corvane {

// The zones of ReadCountryFileZones, kept between runs. A copy of the zones is kept in
// `cacheFolder` (see platform::UserCacheFolder) under a name made from the country file's full
// path, and is used only while it names that file's current identity (path, size, times of
// change, file number). Otherwise the file is read with ReadCountryFileZones and the copy written
// anew, for the next run; then the copies of country files that no longer exist are removed. A
// copy that is missing, stale, damaged or edited (its checksum no longer fits), or larger than
// 16 MiB, is read past; one that cannot be written, or would be larger than 16 MiB, only costs
// time. An empty `cacheFolder` keeps no copy.
CountryFileZones ReadCountryFileZonesKept(const std::string& path, const std::string& cacheFolder);

// Only the copy that ReadCountryFileZonesKept keeps for the country file at `path`: its zones
// while it names the file's current identity and its checksum fits, else none. Reads nothing
// else and writes nothing, so that it can run beside other work.
std::optional<CountryFileZones> ReadCountryFileZonesCopy(const std::string& path,
                                                         const std::string& cacheFolder);

}  // namespace corvane
