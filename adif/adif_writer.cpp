#include "adif/adif_writer.h"

#include <algorithm>
#include <charconv>

namespace corvane::adif {

namespace {

constexpr std::size_t kSinkPiece = std::size_t{1} << 16;

void CheckWritable(const FieldValue& field) {
  const auto bad = [](char c) {
    return c == '<' || c == '>' || c == ':' || static_cast<unsigned char>(c) <= ' ';
  };
  if (field.Name.empty() || SameName(field.Name, "EOR") || SameName(field.Name, "EOH") ||
      std::find_if(field.Name.begin(), field.Name.end(), bad) != field.Name.end()) {
    throw Error("cannot write a field named \"" + field.Name + "\"");
  }
  if (field.Value.size() > kMaxFieldLength) {
    throw Error("cannot write the field " + field.Name + ": its value is over the limit of " +
                std::to_string(kMaxFieldLength) + " bytes");
  }
}

}  // namespace

// Small pieces are gathered into the buffer; a long run of the original's bytes goes to the
// sink as it is, so that the buffer never holds much of the log.
void CompletedCopy::Put(std::string_view bytes) {
  if (buffer_.size() + bytes.size() < kSinkPiece) {
    buffer_ += bytes;
    return;
  }
  Flush();
  if (bytes.size() < kSinkPiece) {
    buffer_ += bytes;
  } else {
    sink_(bytes);
  }
}

void CompletedCopy::PutField(std::string_view name, std::string_view type, std::string_view value,
                             std::string_view after) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value.size());
  (void)ec;  // 24 digits hold any size_t
  const std::string_view length(digits, static_cast<std::size_t>(end - digits));
  const auto write = [&](std::string& out) {
    out += '<';
    out += name;
    out += ':';
    out += length;
    if (!type.empty()) {
      out += ':';
      out += type;
    }
    out += '>';
    out += value;
    out += after;
  };
  // The whole field is put as one piece: straight into the buffer when it fits, as Put would
  // put it there.
  const std::size_t size = name.size() + length.size() + (type.empty() ? 0 : type.size() + 1) +
                           value.size() + after.size() + 3;
  if (buffer_.size() + size < kSinkPiece) {
    write(buffer_);
    return;
  }
  field_.clear();
  write(field_);
  Put(field_);
}

void CompletedCopy::Flush() {
  if (buffer_.empty()) return;
  sink_(buffer_);
  buffer_.clear();
}

void CompletedCopy::Add(const Qso& qso, const QsoChanges& changes) {
  // The entries that count: the last one of each name.
  std::vector<const FieldValue*>& set = set_;
  set.clear();
  for (std::size_t i = 0; i < changes.Set.size(); ++i) {
    CheckWritable(changes.Set[i]);
    bool later = false;
    for (std::size_t j = i + 1; j < changes.Set.size() && !later; ++j) {
      later = SameName(changes.Set[i].Name, changes.Set[j].Name);
    }
    if (!later) set.push_back(&changes.Set[i]);
  }
  const auto wanted = [&set](std::string_view name) -> const FieldValue* {
    for (const FieldValue* field : set) {
      if (SameName(field->Name, name)) return field;
    }
    return nullptr;
  };

  // Offsets in the log, turned into offsets in the QSO's text.
  const auto text = [&qso](std::size_t from, std::size_t to) {
    return qso.Text.substr(from - qso.Begin, to - from);
  };
  std::size_t from = qso.Begin;
  if (changes.Overwrite) {
    for (const Field& field : qso.Fields) {
      const FieldValue* value = wanted(field.Name);
      if (value == nullptr || value->Value == field.Value) continue;
      Put(text(from, field.Begin));
      PutField(field.Name, field.Type, value->Value, {});
      from = field.End;
    }
  }
  Put(text(from, qso.EndTag));
  for (const FieldValue* value : set) {
    if (qso.Find(value->Name) != nullptr) continue;
    PutField(value->Name, {}, value->Value, " ");
  }
  Put(text(qso.EndTag, qso.End));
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
