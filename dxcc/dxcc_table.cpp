#include "dxcc/dxcc_table.h"

#include <span>
#include <string>
#include <unordered_map>

namespace corvane {
namespace {

// NOLINTNEXTLINE(*-avoid-c-arrays): its length is the table's
constexpr DxccTableEntity kEntities[] = {
#include "dxcc/dxcc_table.inc"
};

constexpr std::span<const DxccTableEntity> Rows() { return kEntities; }

// The entities by their names compared, both spellings.
const std::unordered_map<std::string, const DxccTableEntity*>& ByName() {
  static const auto byName = [] {
    std::unordered_map<std::string, const DxccTableEntity*> names;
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
  // By code, the first entity of each that is not WAE-only; made once.
  static const auto byCode = [] {
    std::unordered_map<int, std::string_view> names;
    for (const DxccTableEntity& entity : Rows())
      if (!entity.WaeOnly) names.emplace(entity.Code, entity.Name);
    return names;
  }();
  const auto found = byCode.find(code);
  return found == byCode.end() ? std::string_view() : found->second;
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
