/*
 * Supplies one country file as constant XML text and a function that packs bytes into a gzip
 * stream in memory. Tests write the text to disk as it is, packed, cut short or with one piece
 * replaced, and compare the answers and error messages that come back. They search for exact
 * pieces of the text and expect exact line numbers in errors, so its wording and its line breaks
 * both matter. Both definitions are inline, so several test sources can include them.
 */
#pragma once

// A small Club Log file (cty.xml) of the tests' own, in Club Log's form: VK9 that was Papua
// Territory until 1975 and is Norfolk Island from 1976, a deleted entity whose prefix lies
// inside a longer one's (KZ5 in K), an exception for a few weeks, an invalid operation, a zone
// exception from 2000 on. Longitudes east positive. And `Gzipped`, to pack it as cty.xml.gz.

#include <zlib.h>

#include <string>

namespace corvane::testing {

inline constexpr const char* kClubLogFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<clublog date="2024-07-01T10:00:00+00:00" xmlns="https://clublog.org/cty/v1.2">
<entities>
  <entity><adif>291</adif><name>UNITED STATES OF AMERICA</name><prefix>K</prefix>
    <deleted>FALSE</deleted><cqz>5</cqz><cont>NA</cont><long>-91.00</long><lat>40.00</lat>
  </entity>
  <entity><adif>198</adif><name>PAPUA TERRITORY</name><prefix>VK9</prefix>
    <deleted>TRUE</deleted><cqz>28</cqz><cont>OC</cont><long>147.00</long><lat>-9.50</lat>
    <end>1975-09-15T23:59:59+00:00</end></entity>
  <entity><adif>189</adif><name>NORFOLK ISLAND</name><prefix>VK9N</prefix>
    <deleted>FALSE</deleted><cqz>32</cqz><cont>OC</cont><long>167.97</long><lat>-29.03</lat>
  </entity>
  <entity><adif>150</adif><name>AUSTRALIA</name><prefix>VK</prefix><deleted>FALSE</deleted>
    <cqz>30</cqz><cont>OC</cont><long>149.00</long><lat>-35.00</lat></entity>
  <entity><adif>223</adif><name>ENGLAND</name><prefix>G</prefix><deleted>FALSE</deleted>
    <cqz>14</cqz><cont>EU</cont><long>-1.00</long><lat>52.00</lat></entity>
  <entity><adif>294</adif><name>WALES</name><prefix>GW</prefix><deleted>FALSE</deleted>
    <cqz>14</cqz><cont>EU</cont><long>-3.50</long><lat>52.50</lat></entity>
  <entity><adif>44</adif><name>CANAL ZONE</name><prefix>KZ5</prefix><deleted>TRUE</deleted>
    <cqz>7</cqz><cont>NA</cont><long>-79.50</long><lat>9.00</lat>
    <end>1979-09-30T23:59:59+00:00</end></entity>
  <entity><adif>22</adif><name>PALAU</name><prefix>T8</prefix><deleted>FALSE</deleted>
    <cqz>27</cqz><cont>OC</cont><long>134.50</long><lat>7.50</lat></entity>
</entities>
<exceptions>
  <exception record="1"><call>GB6WW</call><entity>WALES</entity><adif>294</adif><cqz>14</cqz>
    <cont>EU</cont><long>-3.50</long><lat>52.50</lat><start>2024-06-01T00:00:00+00:00</start>
    <end>2024-06-30T23:59:59+00:00</end></exception>
  <exception record="2"><call>KC6MM</call><entity>PALAU</entity><adif>22</adif>
    <start>1990-10-01T00:00:00+00:00</start><end>1990-10-31T23:59:59+00:00</end></exception>
</exceptions>
<prefixes>
  <prefix record="1"><call>K</call><entity>UNITED STATES OF AMERICA</entity><adif>291</adif>
    <cqz>5</cqz><cont>NA</cont><long>-91.00</long><lat>40.00</lat></prefix>
  <prefix record="2"><call>VK9</call><entity>PAPUA TERRITORY</entity><adif>198</adif>
    <cqz>28</cqz><cont>OC</cont><long>147.00</long><lat>-9.50</lat>
    <end>1975-09-15T23:59:59+00:00</end></prefix>
  <prefix record="3"><call>VK9</call><entity>NORFOLK ISLAND</entity><adif>189</adif>
    <cqz>32</cqz><cont>OC</cont><long>167.97</long><lat>-29.03</lat>
    <start>1976-01-01T00:00:00+00:00</start></prefix>
  <prefix record="4"><call>VK</call><entity>AUSTRALIA</entity><adif>150</adif><cqz>30</cqz>
    <cont>OC</cont><long>149.00</long><lat>-35.00</lat></prefix>
  <prefix record="5"><call>G</call><entity>ENGLAND</entity><adif>223</adif><cqz>14</cqz>
    <cont>EU</cont><long>-1.00</long><lat>52.00</lat></prefix>
  <prefix record="6"><call>KZ5</call><entity>CANAL ZONE</entity><adif>44</adif><cqz>7</cqz>
    <cont>NA</cont><long>-79.50</long><lat>9.00</lat></prefix>
  <prefix record="7"><call>T8</call><entity>PALAU</entity><adif>22</adif><cqz>27</cqz>
    <cont>OC</cont><long>134.50</long><lat>7.50</lat></prefix>
</prefixes>
<invalid_operations>
  <invalid record="1"><call>T88XX</call><start>2020-01-01T00:00:00+00:00</start>
    <end>2020-12-31T23:59:59+00:00</end></invalid>
</invalid_operations>
<zone_exceptions>
  <zone_exception record="1"><call>K1ABC</call><zone>4</zone>
    <start>2000-01-01T00:00:00+00:00</start></zone_exception>
</zone_exceptions>
</clublog>
)";

// The bytes packed with gzip, as cty.xml.gz holds them; empty when zlib fails.
inline std::string Gzipped(const std::string& bytes) {
  // The zeroed fields matter: null allocator pointers make zlib use its own, and they have to be
  // set before deflateInit2.
  z_stream stream{};
  // Adding 16 to the window bits asks for a gzip header and trailer in place of zlib's.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  // deflateBound needs the initialised stream, because the bound depends on its settings. With
  // that much room a single deflate call can finish.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 64, '\0');
  // zlib declares its input pointer without const but does not write through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END means that all input was packed and the trailer written; any other result counts
  // as failure.
  const bool packed = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  // Cuts off the unused zero bytes, which would otherwise follow the gzip trailer.
  out.resize(packed ? stream.total_out : 0);
  // Frees zlib's state, after a failed deflate as well.
  deflateEnd(&stream);
  return out;
}

}  // namespace corvane::testing
