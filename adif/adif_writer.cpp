#include "adif/adif_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace corvane::adif {

namespace {

constexpr std::size_t kSinkPiece = std::size_t{1} << 16;

void CheckWritableValue(const FieldValue& field) {
  if (field.Value.size() > kMaxFieldLength) {
    throw Error("cannot write the field " + field.Name + ": its value is over the limit of " +
                std::to_string(kMaxFieldLength) + " bytes");
  }
}

void CheckWritable(const FieldValue& field) {
  const auto bad = [](char c) {
    return c == '<' || c == '>' || c == ':' || static_cast<unsigned char>(c) <= ' ';
  };
  if (field.Name.empty() || SameName(field.Name, "EOR") || SameName(field.Name, "EOH") ||
      std::find_if(field.Name.begin(), field.Name.end(), bad) != field.Name.end()) {
    throw Error("cannot write a field named \"" + field.Name + "\"");
  }
  CheckWritableValue(field);
}

// What names equal with case ignored have in common: their size and their first and last
// letters in capitals.
std::uint32_t NameKey(std::string_view name) {
  if (name.empty()) return 0;
  return static_cast<std::uint32_t>(name.size() & 0xFFFF) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(UpperCase(name.front()))) << 8 |
         static_cast<unsigned char>(UpperCase(name.back()));
}

// One of 64 bits for a NameKey: most fields of a QSO are none of its changes, and the bits of
// the changes' keys tell so at once.
std::uint64_t KeyBit(std::uint32_t key) {
  return std::uint64_t{1} << ((key ^ (key >> 8) ^ (key >> 16)) & 63U);
}

}  // namespace

// Small pieces are gathered into the buffer; a long run of the original's bytes goes to the
// sink as it is, so that the buffer never holds much of the log.
void CompletedCopy::Put(std::string_view bytes) {
  if (used_ + bytes.size() >= kSinkPiece) {
    Flush();
    if (bytes.size() >= kSinkPiece) {
      sink_(bytes);
      return;
    }
  }
  if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
}

char* CompletedCopy::Room(std::size_t size) {
  if (buffer_.size() < kSinkPiece) buffer_.resize(kSinkPiece);
  char* const at = buffer_.data() + used_;
  used_ += size;
  return at;
}

void CompletedCopy::PutField(std::string_view name, std::string_view type, std::string_view value,
                             std::string_view after) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value.size());
  (void)ec;  // 24 digits hold any size_t
  const std::string_view length(digits, static_cast<std::size_t>(end - digits));
  // The whole field is put as one piece, as Put would put it: its size is known, so it is
  // written in place, into the buffer when it fits.
  const std::size_t size = name.size() + length.size() + (type.empty() ? 0 : type.size() + 1) +
                           value.size() + after.size() + 3;
  const auto write = [&](char* to) {
    const auto put = [&to](std::string_view piece) {
      if (!piece.empty()) std::memcpy(to, piece.data(), piece.size());
      to += piece.size();
    };
    *to++ = '<';
    put(name);
    *to++ = ':';
    put(length);
    if (!type.empty()) {
      *to++ = ':';
      put(type);
    }
    *to++ = '>';
    put(value);
    put(after);
  };
  if (used_ + size >= kSinkPiece) Flush();
  if (size < kSinkPiece) {
    write(Room(size));
  } else {
    field_.resize(size);
    write(field_.data());
    sink_(field_);
  }
}

void CompletedCopy::Flush() {
  if (used_ == 0) return;
  sink_(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

void CompletedCopy::Add(const Qso& qso, const QsoChanges& changes) {
  const CheckedNames& checked = CountingChanges(changes);
  std::vector<const FieldValue*>& set = set_;
  set.clear();
  for (const std::size_t i : checked.counting) set.push_back(&changes.Set[i]);

  // Offsets in the log, turned into offsets in the QSO's text.
  const auto text = [&qso](std::size_t from, std::size_t to) {
    return qso.Text.substr(from - qso.Begin, to - from);
  };
  // One pass over the QSO's fields: which entries it holds already (the first field of each
  // name counts, as Qso::Find finds it), and with Overwrite the fields rewritten in place.
  // Names are compared by NameKey first: most names of a QSO differ in it.
  std::vector<char>& present = present_;
  present.assign(set.size(), 0);
  const std::vector<std::uint32_t>& keys = checked.keys;
  std::size_t from = qso.Begin;
  for (const Field& field : qso.Fields) {
    const std::uint32_t key = NameKey(field.Name);
    if ((checked.keyBits & KeyBit(key)) == 0) continue;
    for (std::size_t k = 0; k < set.size(); ++k) {
      if (keys[k] != key || !SameName(field.Name, set[k]->Name)) continue;
      if (changes.Overwrite && set[k]->Value != field.Value) {
        Put(text(from, field.Begin));
        PutField(field.Name, field.Type, set[k]->Value, {});
        from = field.End;
      }
      present[k] = 1;
      break;
    }
  }
  Put(text(from, qso.EndTag));
  for (std::size_t k = 0; k < set.size(); ++k) {
    if (present[k] == 0) PutField(set[k]->Name, {}, set[k]->Value, " ");
  }
  Put(text(qso.EndTag, qso.End));
}

const CompletedCopy::CheckedNames& CompletedCopy::CountingChanges(const QsoChanges& changes) {
  // A checker gives the same few lists of names QSO after QSO: those met before were checked,
  // and only the values are.
  for (const CheckedNames& kept : checked_) {
    bool same = kept.names.size() == changes.Set.size();
    for (std::size_t i = 0; same && i < kept.names.size(); ++i) {
      same = kept.names[i] == changes.Set[i].Name;
    }
    if (!same) continue;
    for (const FieldValue& change : changes.Set) CheckWritableValue(change);
    return kept;
  }
  CheckedNames checked;
  // The entries that count: the last one of each name.
  for (std::size_t i = 0; i < changes.Set.size(); ++i) {
    CheckWritable(changes.Set[i]);
    bool later = false;
    for (std::size_t j = i + 1; j < changes.Set.size() && !later; ++j) {
      later = SameName(changes.Set[i].Name, changes.Set[j].Name);
    }
    if (!later) {
      checked.counting.push_back(i);
      checked.keys.push_back(NameKey(changes.Set[i].Name));
      checked.keyBits |= KeyBit(checked.keys.back());
    }
  }
  for (const FieldValue& change : changes.Set) checked.names.push_back(change.Name);
  // The lists kept are bounded: a new one takes the place of the one kept longest.
  if (checked_.size() < kCheckedKept) {
    checked_.push_back(std::move(checked));
    return checked_.back();
  }
  CheckedNames& replaced = checked_[nextReplaced_];
  nextReplaced_ = (nextReplaced_ + 1) % kCheckedKept;
  replaced = std::move(checked);
  return replaced;
}

void CompletedCopy::Finish() { Flush(); }

std::string CompleteLog(std::string_view original, const std::vector<QsoChanges>& changes) {
  std::string copy;
  copy.reserve(original.size());
  CompletedCopy writer([&copy](std::string_view bytes) { copy += bytes; });
  Reader reader(original, [&writer](std::string_view bytes) { writer.Pass(bytes); });
  const QsoChanges none;
  Qso qso;
  while (reader.Next(qso)) {
    writer.Add(qso, qso.Number <= changes.size() ? changes[qso.Number - 1] : none);
  }
  writer.Finish();
  return copy;
}

}  // namespace corvane::adif
