#include "adif/adif_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "base/short_copy.h"

namespace corvane::adif {

namespace {

constexpr std::size_t kSinkPiece = std::size_t{1} << 16;

void CheckWritableValue(const FieldChange& change) {
  if (!change.Number && change.Text.size() > kMaxFieldLength) {
    throw Error("cannot write the field " + std::string(change.Name) +
                ": its value is over the limit of " + std::to_string(kMaxFieldLength) + " bytes");
  }
}

void CheckWritable(const FieldChange& change) {
  const std::string_view name = change.Name;
  const auto bad = [](char c) {
    return c == '<' || c == '>' || c == ':' || static_cast<unsigned char>(c) <= ' ';
  };
  if (name.empty() || SameName(name, "EOR") || SameName(name, "EOH") ||
      std::find_if(name.begin(), name.end(), bad) != name.end()) {
    throw Error("cannot write a field named \"" + std::string(name) + "\"");
  }
  CheckWritableValue(change);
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

CompletedCopy::CompletedCopy(Sink sink) : sink_(std::move(sink)), buffer_(kSinkPiece, '\0') {}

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
  CopyShort(bytes.data(), bytes.size(), Room(bytes.size()));
}

char* CompletedCopy::Room(std::size_t size) {
  char* const at = buffer_.data() + used_;
  used_ += size;
  return at;
}

namespace {

// A field written: `open` ("<NAME:"), the value's length, ":TYPE" when there is a type, ">",
// the value, then `after`. The one place that writes a field's tag.
class FieldText {
 public:
  FieldText(std::string_view open, std::string_view type, std::string_view value,
            std::string_view after)
      : open_(open), type_(type), value_(value), after_(after) {
    const auto [end, ec] = std::to_chars(digits_, digits_ + sizeof digits_, value.size());
    (void)ec;  // 24 digits hold any size_t
    length_ = std::string_view(digits_, static_cast<std::size_t>(end - digits_));
  }
  FieldText(const FieldText&) = delete;
  FieldText& operator=(const FieldText&) = delete;

  std::size_t Size() const {
    return open_.size() + length_.size() + (type_.empty() ? 0 : type_.size() + 1) + 1 +
           value_.size() + after_.size();
  }
  // Writes Size() bytes at `to`.
  void WriteTo(char* to) const {
    const auto put = [&to](std::string_view piece) {
      to = CopyShort(piece.data(), piece.size(), to);
    };
    put(open_);
    put(length_);
    if (!type_.empty()) {
      *to++ = ':';
      put(type_);
    }
    *to++ = '>';
    put(value_);
    put(after_);
  }

 private:
  std::string_view open_, type_, value_, after_;
  char digits_[24];
  std::string_view length_;
};

}  // namespace

std::string AddedField(std::string_view name, std::string_view value) {
  const std::string open = "<" + std::string(name) + ":";
  const FieldText field(open, {}, value, " ");
  std::string text(field.Size(), '\0');
  field.WriteTo(text.data());
  return text;
}

void CompletedCopy::PutField(std::string_view open, std::string_view type, std::string_view value,
                             std::string_view after) {
  // The whole field is put as one piece, as Put would put it: its size is known, so it is
  // written in place, into the buffer when it fits.
  const FieldText field(open, type, value, after);
  const std::size_t size = field.Size();
  if (used_ + size >= kSinkPiece) Flush();
  if (size < kSinkPiece) {
    field.WriteTo(Room(size));
  } else {
    field_.resize(size);
    field.WriteTo(field_.data());
    sink_(field_);
  }
}

void CompletedCopy::Flush() {
  if (used_ == 0) return;
  sink_(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

void CompletedCopy::Add(const Qso& qso, const QsoChanges& changes) {
  views_.Overwrite = changes.Overwrite;
  views_.Set.clear();
  for (const FieldValue& change : changes.Set)
    views_.Set.push_back({change.Name, change.Value, {}, {}});
  Add(qso, views_);
}

void CompletedCopy::Add(const Qso& qso, const QsoChangeViews& changes) {
  const CheckedNames& checked = CountingChanges(changes);
  const std::size_t count = checked.counting.size();
  counted_.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    Counted& counted = counted_[k];
    counted.change = &changes.Set[checked.counting[k]];
    counted.present = false;
    if (const std::optional<long long>& number = counted.change->Number) {
      char* const digits = counted.digits.data();
      const char* const end = std::to_chars(digits, digits + counted.digits.size(), *number).ptr;
      counted.value = std::string_view(digits, static_cast<std::size_t>(end - digits));
    } else {
      counted.value = counted.change->Text;
    }
  }

  // Offsets in the log, turned into offsets in the QSO's text.
  const auto text = [&qso](std::size_t from, std::size_t to) {
    return qso.Text.substr(from - qso.Begin, to - from);
  };
  // One pass over the QSO's fields: which entries it holds already (the first field of each
  // name counts, as Qso::Find finds it), and with Overwrite the fields rewritten in place.
  // Names are compared by NameKey first: most names of a QSO differ in it.
  const std::vector<std::uint32_t>& keys = checked.keys;
  std::size_t from = qso.Begin;
  for (const Field& field : qso.Fields) {
    const std::uint32_t key = NameKey(field.Name);
    if ((checked.keyBits & KeyBit(key)) == 0) continue;
    for (std::size_t k = 0; k < count; ++k) {
      Counted& counted = counted_[k];
      if (keys[k] != key || !SameName(field.Name, counted.change->Name)) continue;
      if (changes.Overwrite && counted.value != field.Value) {
        Put(text(from, field.Begin));
        // The tag opens as written: "<", the name, ":".
        PutField(text(field.Begin, field.Begin + field.Name.size() + 2), field.Type, counted.value,
                 {});
        from = field.End;
      }
      counted.present = true;
      break;
    }
  }
  Put(text(from, qso.EndTag));
  for (std::size_t k = 0; k < count; ++k) {
    const Counted& counted = counted_[k];
    if (counted.present) continue;
    if (!counted.change->Added.empty()) {
      Put(counted.change->Added);
    } else {
      PutField(checked.opens[k], {}, counted.value, " ");
    }
  }
  Put(text(qso.EndTag, qso.End));
}

const CompletedCopy::CheckedNames& CompletedCopy::CountingChanges(const QsoChangeViews& changes) {
  // A checker gives the same few lists of names QSO after QSO: those met before were checked,
  // and only the values are. The list met last is the likeliest.
  const auto same = [&changes](CheckedNames& kept) {
    if (kept.names.size() != changes.Set.size()) return false;
    // Fixed names given where they stood before are those names.
    if (changes.FixedNames && kept.fixed.size() == changes.Set.size()) {
      bool where = true;
      for (std::size_t i = 0; where && i < kept.fixed.size(); ++i) {
        const std::string_view given = changes.Set[i].Name;
        where = kept.fixed[i].data() == given.data() && kept.fixed[i].size() == given.size();
      }
      if (where) return true;
    }
    for (std::size_t i = 0; i < kept.names.size(); ++i) {
      if (kept.names[i] != changes.Set[i].Name) return false;
    }
    kept.fixed.clear();
    if (changes.FixedNames) {
      for (const FieldChange& change : changes.Set) kept.fixed.push_back(change.Name);
    }
    return true;
  };
  const auto met = [&](std::size_t i) -> const CheckedNames& {
    for (const FieldChange& change : changes.Set) CheckWritableValue(change);
    lastMet_ = i;
    return checked_[i];
  };
  if (lastMet_ < checked_.size() && same(checked_[lastMet_])) return met(lastMet_);
  for (std::size_t i = 0; i < checked_.size(); ++i) {
    if (same(checked_[i])) return met(i);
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
      checked.opens.push_back("<" + std::string(changes.Set[i].Name) + ":");
    }
  }
  for (const FieldChange& change : changes.Set) {
    checked.names.emplace_back(change.Name);
    if (changes.FixedNames) checked.fixed.push_back(change.Name);
  }
  // The lists kept are bounded: a new one takes the place of the one kept longest.
  if (checked_.size() < kCheckedKept) {
    checked_.push_back(std::move(checked));
    lastMet_ = checked_.size() - 1;
    return checked_.back();
  }
  lastMet_ = nextReplaced_;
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
