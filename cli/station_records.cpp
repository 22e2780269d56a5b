/*
 * Turns a call into twelve columns appended to a command's own record, and those columns into a
 * bracketed note. WithStationColumns gives the matching names, so a caller must put its own
 * columns first in both names and fields. Append resolves the call, then adds paths if a locator
 * is known and new-one flags if a log was read by ReadWorked. Note works from the finished fields
 * alone and resolves nothing, so it has to follow Append and be given the index where the station
 * columns start.
 */
#include "cli/station_records.h"

#include <array>
#include <cmath>

#include "adif/adif_reader.h"
#include "base/error.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace corvane::cli {

namespace {

// Positions relative to the first station column, not to the whole record; each use adds that
// start. The order must stay the same as in kNames.
enum Column : std::size_t {
  kStatus,
  kEntity,
  kDxcc,
  kContinent,
  kCqZone,
  kItuZone,
  kBearing,
  kDistance,
  kNewEntity,
  kNewBand,
  kNewMode,
  kError,
  kCount
};
// A surplus name does not compile, but a missing one would leave a null pointer at the end, which
// WithStationColumns would then turn into a std::string.
constexpr std::array<const char*, kCount> kNames = {
    "status",  "entity",   "dxcc",       "continent", "cq_zone",  "itu_zone",
    "bearing", "distance", "new_entity", "new_band",  "new_mode", "error"};

// An absent number stays an empty field instead of becoming 0. The widening matches the long long
// that NumberText looks for.
Field Optional(const std::optional<int>& value) {
  return value ? Field(static_cast<long long>(*value)) : Field();
}
// Keeps three states apart: new, not new, and not known, which is empty.
Field Optional(const std::optional<bool>& value) { return value ? Field(*value) : Field(); }

std::string_view UnitName(DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::StatuteMiles:
      return "mi";
    case DistanceUnit::NauticalMiles:
      return "nmi";
    case DistanceUnit::Kilometres:
      break;
  }
  return "km";
}

// Empty, text and bool fields all give an empty string, which Note takes as nothing to show.
std::string NumberText(const Field& field) {
  if (const auto* whole = std::get_if<long long>(&field)) return std::to_string(*whole);
  if (const auto* number = std::get_if<double>(&field)) {
    return platform::FormatNumber(*number, platform::DecimalSeparator());
  }
  return {};
}

}  // namespace

std::vector<std::string> WithStationColumns(std::vector<std::string> own) {
  own.insert(own.end(), kNames.begin(), kNames.end());
  return own;
}

station::Worked ReadWorked(const std::string& path, const Resolver& resolver) {
  platform::InputFile log(path, platform::ReadErrors::ListFile);
  // The reader pulls its bytes from `log` through this reference, so the file must be declared
  // before the reader and outlive it.
  adif::Reader reader([&log](char* buffer, std::size_t size) { return log.Read(buffer, size); });
  station::Worked worked;
  try {
    station::AddLog(reader, resolver, worked);
  } catch (const adif::ReadError& damage) {
    throw Error(path + ": " + damage.what());
  }
  return worked;
}

// The resolver and the log's content are referred to, not copied, and must outlive this object. A
// locator that does not parse, the empty one included, leaves finder_ empty, and then no record
// gets a bearing or distance.
StationRecords::StationRecords(const Resolver& resolver, const std::string& myGrid,
                               DistanceUnit unit, const station::Worked* worked)
    : resolver_(resolver), unit_(unit), worked_(worked) {
  if (const auto mine = Locator::Parse(myGrid)) finder_.emplace(*mine);
}

std::optional<std::string> StationRecords::Append(std::string_view call,
                                                  std::optional<std::string_view> band,
                                                  std::optional<station::ModeGroup> group,
                                                  std::vector<Field>& fields) const {
  // Taken before the vector grows: with ten own columns, first is 10, the status goes to 10 and
  // the error to 21.
  const std::size_t first = fields.size();
  if (call.empty()) {
    // An empty call still gets all twelve columns, so records keep one width. It counts as a
    // status, not as an error, hence no message is returned.
    fields.resize(first + kCount);
    fields[first + kStatus] = std::string("no call");
    return std::nullopt;
  }
  Resolution r;
  try {
    r = resolver_.Resolve(call);
  } catch (const Error& error) {
    // The vector has not been extended yet, so the positions passed lie past its end. It is moved
    // in and replaced by the record that comes back.
    fields = ErrorRecord(std::move(fields), first + kStatus, first + kError, error.what());
    return error.what();
  }
  fields.resize(first + kCount);
  fields[first + kStatus] = std::string(StatusText(r.Status));
  // The columns after the status stay empty for an unresolved call, which is how Note recognises
  // it.
  if (r.Status != ResolutionStatus::Resolved) return std::nullopt;
  fields[first + kEntity] = r.Country;
  fields[first + kDxcc] = Optional(r.Dxcc);
  fields[first + kContinent] = r.Continent;
  fields[first + kCqZone] = Optional(r.CqZone);
  fields[first + kItuZone] = Optional(r.ItuZone);
  if (finder_ && r.Lat && r.Long) {
    const Paths path = finder_->From(*r.Lat, *r.Long);
    fields[first + kBearing] = path.ShortBearing;
    // Converted first and rounded after, so the result is a whole number in the unit shown.
    // Rounding kilometres first would carry that error into miles.
    fields[first + kDistance] = std::round(ConvertDistance(path.ShortDistance, unit_));
  }
  if (worked_) {
    const station::NewOnes news = worked_->Check(station::EntityKey(r), band, group);
    fields[first + kNewEntity] = news.Entity;
    fields[first + kNewBand] = Optional(news.Band);
    fields[first + kNewMode] = Optional(news.Mode);
  }
  return std::nullopt;
}

// Expects fields that Append has filled, with `first` the size they had before it. A shorter
// vector makes at() throw std::out_of_range.
std::string StationRecords::Note(const std::vector<Field>& fields, std::size_t first) const {
  auto text = [&](std::size_t column) -> std::string {
    const Field& field = fields.at(first + column);
    if (const auto* value = std::get_if<std::string>(&field)) return *value;
    return NumberText(field);
  };
  auto flag = [&](std::size_t column) {
    const auto* value = std::get_if<bool>(&fields.at(first + column));
    return value && *value;
  };
  // Tested before the entity, since an error record has no entity and would otherwise show only
  // its status.
  if (fields.size() > first + kError && !text(kError).empty()) {
    return "[error: " + text(kError) + "]";
  }
  if (text(kEntity).empty()) return "[" + text(kStatus) + "]";
  std::string note = "[" + text(kEntity);
  // Drops the label together with an empty value, so an unknown zone leaves no bare "CQ " behind.
  auto add = [&note](std::string_view label, const std::string& value) {
    if (value.empty()) return;
    note += ", ";
    note += label;
    note += value;
  };
  add("DXCC ", text(kDxcc));
  add("", text(kContinent));
  add("CQ ", text(kCqZone));
  add("ITU ", text(kItuZone));
  add("bearing ", text(kBearing));
  // Checked here as well as in add, because the unit makes the value non-empty: a missing distance
  // would come out as " km".
  if (!text(kDistance).empty()) add("", text(kDistance) + " " + std::string(UnitName(unit_)));
  // A new entity is announced alone; the band and mode flags are mentioned only for an entity
  // worked before.
  if (flag(kNewEntity)) {
    note += ", NEW ONE";
  } else {
    if (flag(kNewBand)) note += ", new band";
    if (flag(kNewMode)) note += ", new mode";
  }
  return note + "]";
}

}  // namespace corvane::cli
