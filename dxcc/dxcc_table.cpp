#include "dxcc/dxcc_table.h"

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvane {
namespace {

// NOLINTNEXTLINE(*-avoid-c-arrays): its length is the table's
constexpr DxccTableEntity kEntities[] = {
#include "dxcc/dxcc_table.inc"
};

constexpr std::span<const DxccTableEntity> Rows() { return kEntities; }

using NameIndex = std::unordered_map<std::string, const DxccTableEntity*>;

// The entities by their names compared, both spellings.
const NameIndex& ByName() {
  static const auto byName = [] {
    NameIndex names;
    for (const DxccTableEntity& entity : Rows()) {
      for (const std::string_view name : {entity.Name, entity.OtherName})
        if (!name.empty()) names.emplace(ComparableEntityName(name), &entity);
    }
    return names;
  }();
  return byName;
}

// The name without its "&"s: the list file's form of a name the country file writes with one.
std::string WithoutAmpersands(std::string_view name) {
  std::string out;
  for (const char c : name)
    if (c != '&') out += c;
  return out;
}

}  // namespace

std::string ComparableEntityName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    if (CountsInEntityName(c)) out += UpperCase(c);
  }
  return out;
}

const DxccTableEntity* FindDxccEntity(std::string_view entityName) {
  const std::string key = ComparableEntityName(entityName);
  if (key.empty()) return nullptr;
  const auto& byName = ByName();
  const auto found = byName.find(key);
  return found == byName.end() ? nullptr : found->second;
}

std::optional<int> DxccCode(std::string_view entityName) {
  const DxccTableEntity* entity = FindDxccEntity(entityName);
  if (entity == nullptr) return std::nullopt;
  return entity->Code;
}

std::string_view DxccEntityName(int code) {
  // The name of each code, found by number: the first row of the code that is no WAE-only
  // entity's.
  static const std::vector<std::string_view> byCode = [] {
    std::vector<std::string_view> names;
    for (const DxccTableEntity& entity : Rows()) {
      if (entity.WaeOnly || entity.Code < 0) continue;
      const auto at = static_cast<std::size_t>(entity.Code);
      if (names.size() <= at) names.resize(at + 1);
      if (names[at].empty()) names[at] = entity.Name;
    }
    return names;
  }();
  if (code < 0 || static_cast<std::size_t>(code) >= byCode.size()) return {};
  return byCode[static_cast<std::size_t>(code)];
}

std::string WrittenEntityName(std::string_view listName) {
  const DxccTableEntity* entity = FindDxccEntity(listName);
  if (entity != nullptr) {
    for (const std::string_view name : {entity->Name, entity->OtherName})
      if (name.find('&') != std::string_view::npos && WithoutAmpersands(name) == listName)
        return std::string(name);
  }
  return std::string(listName);
}

}  // namespace corvane
