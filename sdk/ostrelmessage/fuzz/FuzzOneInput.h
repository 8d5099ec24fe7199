#pragma once

#include <cstddef>
#include <cstdint>

// Runs one input through the frame splitter and the decoder, as a stream of
// frames and as one bare message map. Every message that decodes must
// re-encode and decode again to the same bytes and the same log text, and
// the same through its JSON form; a violation aborts (a fuzzer finding).
// Malformed input only yields errors.
void ostrelFuzzOneInput(const uint8_t *data, size_t size);
