// The line breaks of a document's file. Inside the control every break is one
// CR, whatever the file had; a file keeps its own kind: the load counts the
// kinds in the bytes it reads, and a save writes every break as that kind.
// Plain functions over bytes; no platform calls.
#pragma once
#include "control/textcodec.h"
#include <cstdint>
#include <string>
#include <string_view>

enum class LineBreakStyle : uint8_t { CrLf, Lf, Cr };

// "CR LF", "LF", "CR".
const char* LineBreakName(LineBreakStyle style);

// What a document's file has: the kind a save writes, and whether the file
// held more than one kind when it was loaded.
struct LineBreaks {
    LineBreakStyle style = LineBreakStyle::CrLf;
    bool mixed = false;
    bool operator==(const LineBreaks&) const = default;
};
// What the statistics say of it: "LF", "CR LF (mixed)", ...; empty for a
// CR LF document that was never mixed.
std::string LineBreaksShown(const LineBreaks& breaks);

// How a file's bytes make the units a line break is made of: bytes (ANSI,
// UTF-8) or two-byte units of UTF-16 (its mark included, which has an even length).
enum class CodeUnits : uint8_t { Bytes, Utf16Le, Utf16Be };
CodeUnits CodeUnitsOf(TextEncoding encoding);

struct LineBreakCounts {
    uint64_t crLf = 0;     // CR LF pairs
    uint64_t lf = 0;       // LFs not after a CR
    uint64_t cr = 0;       // CRs not before an LF (a CR CR LF is one of these and a pair)
};

// Counts the breaks of a file that arrives in pieces: a pair or a unit of
// UTF-16 may be split between two pieces.
struct LineBreakCounter {
    CodeUnits units = CodeUnits::Bytes;
    LineBreakCounts counts;
    bool afterCr = false;
    bool oddByte = false;        // half a UTF-16 unit waits for the next piece
    unsigned char held = 0;
};
void CountLineBreaks(LineBreakCounter& counter, std::string_view bytes);
// The counts with the text ending here (a final CR is a lone one).
LineBreakCounts LineBreaksSoFar(const LineBreakCounter& counter);
// The kind with the most breaks; a tie, or no break at all, is CR LF.
LineBreaks JudgeLineBreaks(const LineBreakCounts& counts);

// Turns what the control streams out (every break CR LF, in the file's
// encoding) into the bytes of the file with every break as `style`, in pieces.
// A CR LF document's bytes stay exactly as they came.
struct LineBreakWriter {
    LineBreakStyle style = LineBreakStyle::CrLf;
    CodeUnits units = CodeUnits::Bytes;
    bool afterCr = false;
    bool oddByte = false;
    unsigned char held = 0;
};
// Appends to `out` what `bytes` make; false when they stay as they are (CR LF),
// and `out` is then left alone.
bool WriteLineBreaks(LineBreakWriter& writer, std::string_view bytes, std::string& out);
// At the end of the text: a byte still held (half a unit) goes out as it is.
void EndLineBreaks(LineBreakWriter& writer, std::string& out);

// For tests: false takes the way of a processor without SSE2 (bytes four at
// a time instead of 16).
extern bool LineBreaksInBlocks;
