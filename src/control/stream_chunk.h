// Readying a chunk of plain text for the rich-edit control's stream, so that
// every line break of the bytes is a line break in the control.
#pragma once
#include <cstddef>

// `bytes` holds the next `size` bytes of the text; `more` says whether the
// text goes on after them. Rewrites the chunk in place and returns how many of
// its bytes to hand to the control now; the bytes after that count stay as they
// were and start the next chunk.
//
// A CR LF pair, a lone CR and a lone LF are each one line break to the control,
// but Wine's control takes CR CR LF as a soft break (one space) and a CR LF pair
// split between two chunks as two line breaks. So:
// - a final CR is held back while more follows (unless it is the only byte),
//   so a pair always arrives whole;
// - a CR followed by another CR goes in as LF: it stays the one line break it
//   is, the control never sees CR CR LF, and no new CR LF pair can form.
// Every line break of the text is then exactly one line break in the control.
size_t PrepareStreamChunk(char* bytes, size_t size, bool more);
