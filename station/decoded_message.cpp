#include "station/decoded_message.h"

#include <vector>

#include "base/ascii.h"
#include "station/cluster_spot.h"

namespace corvane::station {

std::optional<std::string> DxCallOf(std::string_view message) {
  // Upper-cased; a call in angle brackets without them.
  std::vector<std::string> words;
  for (std::string_view word : Words(message)) {
    if (word.size() > 2 && word.front() == '<' && word.back() == '>') {
      word = word.substr(1, word.size() - 2);
    }
    words.push_back(UpperCase(word));
  }
  if (words.size() < 2) return std::nullopt;
  std::size_t at = 1;
  if (words[0] == "CQ" || words[0] == "QRZ") {
    // A modifier (DX, POTA, NA, 290) stands between CQ and the call.
    if (!LooksLikeCall(words[1]) && words.size() > 2) at = 2;
  }
  if (!LooksLikeCall(words[at])) return std::nullopt;
  return words[at];
}

}  // namespace corvane::station
