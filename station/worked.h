#pragma once

// What the operator has worked: the entities, each on which bands and in which mode groups, read
// from an ADIF log and added to as a run logs more; and whether a spotted or decoded entity is
// new overall, new on a band or new in a mode group.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "adif/adif_reader.h"
#include "lookup/resolver.h"
#include "station/band_plan.h"

namespace corvane::station {

// Whether an entity is new: overall, on the band, in the mode group. The band's and the mode
// group's answers are empty when the band or the group is not known.
struct NewOnes {
  bool Entity = true;
  std::optional<bool> Band;
  std::optional<bool> Mode;
};

class Worked {
 public:
  // Adds a QSO with the entity; an empty band or group adds the entity without it.
  void Add(const std::string& entity, std::optional<std::string_view> band,
           std::optional<ModeGroup> group);
  NewOnes Check(const std::string& entity, std::optional<std::string_view> band,
                std::optional<ModeGroup> group) const;

  std::size_t EntityCount() const { return entities_.size(); }

 private:
  std::set<std::string, std::less<>> entities_;
  std::set<std::pair<std::string, std::string>, std::less<>> onBands_;
  std::set<std::pair<std::string, ModeGroup>, std::less<>> inGroups_;
};

// The band of a QSO as a log writes it: its BAND in lower case, else the band of its FREQ (MHz).
std::optional<std::string> BandOfQso(const adif::Qso& qso);

// What reading a log gave.
struct LogReading {
  std::size_t Qsos = 0;
  std::size_t Unresolved = 0;  // QSOs whose CALL gave no entity
};

// The entity of a resolved call for the new-one knowledge: its DXCC number where one is known
// ("DXCC 248": an entity of the WAE list only counts as its DXCC entity), else its name. Empty
// for no entity.
std::string EntityKey(const Resolution& resolution);

// Adds every QSO of the log to `worked`: its CALL resolved to an entity, its band (BandOfQso) and
// the mode group of its MODE. Throws adif::ReadError at damage, and Error as Resolver::Resolve.
LogReading AddLog(adif::Reader& log, const Resolver& resolver, Worked& worked);

}  // namespace corvane::station
