// ReadWsjtxDatagram over any bytes, and DxCallOf over the messages of the decodes it reads:
// either a datagram or an Error, never a read past the input, and texts no longer than it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "base/error.h"
#include "fuzz_support.h"
#include "station/decoded_message.h"
#include "station/wsjtx_datagram.h"

using namespace corvane;
using namespace corvane::station;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const WsjtxDatagram datagram = ReadWsjtxDatagram(bytes);
    fuzz::Check(datagram.Schema >= 1 && datagram.Schema <= kWsjtxMaxSchema, "a schema read");
    fuzz::Check(datagram.Id.size() <= size, "the id lies within the datagram");
    if (const auto* decode = std::get_if<WsjtxDecode>(&datagram.Message)) {
      fuzz::Check(decode->Message.size() + decode->Mode.size() <= size,
                  "the texts lie within the datagram");
      if (decode->Milliseconds) {
        fuzz::Check(WsjtxTimeText(*decode->Milliseconds).size() == 6, "a time is HHMMSS");
      }
      if (const auto call = DxCallOf(decode->Message)) {
        fuzz::Check(!call->empty() && call->size() <= decode->Message.size(),
                    "a call is part of the message");
      }
    }
  } catch (const Error&) {
    // A malformed datagram.
  }
  return 0;
}
