/*
 * Remembers worked entities in three sets (alone, with a band, with a mode group) and answers from
 * them what would be new. AddLog fills them from a log: each call is resolved and reduced by
 * EntityKey, and the band comes from BandOfQso. Check compares exact texts, so its callers must
 * spell entities and bands as AddLog stores them.
 */
#include "station/worked.h"

#include <charconv>

#include "base/ascii.h"

namespace corvane::station {

void Worked::Add(const std::string& entity, std::optional<std::string_view> band,
                 std::optional<ModeGroup> group) {
  entities_.insert(entity);
  if (band) onBands_.emplace(entity, std::string(*band));
  if (group) inGroups_.emplace(entity, *group);
}

NewOnes Worked::Check(const std::string& entity, std::optional<std::string_view> band,
                      std::optional<ModeGroup> group) const {
  NewOnes news;
  news.Entity = !entities_.contains(entity);
  // An entity worked on 20m only gives Entity false and, asked for 40m, Band true.
  if (band) news.Band = !onBands_.contains(std::make_pair(entity, std::string(*band)));
  if (group) news.Mode = !inGroups_.contains(std::make_pair(entity, *group));
  return news;
}

std::optional<std::string> BandOfQso(const adif::Qso& qso) {
  if (const adif::Field* band = qso.Find("BAND")) {
    std::string name(Trim(band->Value));
    for (char& c : name) {
      if (IsUpperLetter(c)) c = static_cast<char>(c + 32);
    }
    // A BAND of blanks only counts as missing, so FREQ still gets its turn.
    if (!name.empty()) return name;
  }
  if (const adif::Field* frequency = qso.Find("FREQ")) {
    const std::string_view text = Trim(frequency->Value);
    double megahertz = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), megahertz,
                                              std::chars_format::fixed);
    if (error == std::errc() && end == text.data() + text.size()) {
      // FREQ is in MHz and BandOf takes kHz: "14.025" is looked up as 14025.
      if (const auto band = BandOf(megahertz * 1000)) return std::string(*band);
    }
  }
  return std::nullopt;
}

std::string EntityKey(const Resolution& resolution) {
  if (resolution.Status != ResolutionStatus::Resolved) return {};
  if (resolution.Dxcc) return "DXCC " + std::to_string(*resolution.Dxcc);
  return resolution.Country;
}

LogReading AddLog(adif::Reader& log, const Resolver& resolver, Worked& worked) {
  LogReading reading;
  adif::Qso qso;
  while (log.Next(qso)) {
    ++reading.Qsos;
    const adif::Field* call = qso.Find("CALL");
    const Resolution resolution = resolver.Resolve(call ? call->Value : std::string_view());
    const std::string entity = EntityKey(resolution);
    // Such a QSO is counted in both Qsos and Unresolved but leaves the three sets as they were.
    if (entity.empty()) {
      ++reading.Unresolved;
      continue;
    }
    const adif::Field* mode = qso.Find("MODE");
    const std::optional<std::string> band = BandOfQso(qso);
    worked.Add(entity, band ? std::optional<std::string_view>(*band) : std::nullopt,
               mode ? ModeGroupOfMode(mode->Value) : std::nullopt);
  }
  return reading;
}

}  // namespace corvane::station
