// A stretch of the store as a command sees it: read a block at a time in the
// commands' form (every line break one CR, the document's encoding: ANSI bytes
// or UTF-8), and the command's result written back in the store's form (every
// CR as the document's break). The commands over a whole large text (Replace
// All, the case commands, block indent, Align) stream through these into a
// file of their own; window_transform_win.cpp puts that file in the stretch's
// place. Plain logic over the store.
#pragma once
#include "store/piece_table.h"
#include "control/line_breaks.h"
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr uint64_t kStretchBlock = 1024 * 1024;

// Appends the store's bytes `raw` in the commands' form: CR LF, LF and CR
// each one CR. `afterCr`: the byte before them was a CR (an LF after it is
// that pair's); it is the same for the bytes after them on return.
void AppendCommandsForm(std::string_view raw, bool& afterCr, std::string& out);

class StretchReader {
public:
    // [lo, hi) of `table`; `floor` is where the text starts (after a mark).
    StretchReader(PieceTable& table, Units kind, uint64_t floor, uint64_t lo, uint64_t hi,
                  uint64_t block = kStretchBlock);
    // The next block in the commands' form (`out` replaced), cut after a line
    // break where the block holds one, else at a character's start; false at
    // the end, and when the store could not be read (Failed).
    bool Next(std::string& out);
    // From the stretch's start again (a command that reads it twice).
    void Rewind();
    bool Failed() const { return failed_; }
    bool Unicode() const { return kind_ == Units::Utf8; }
    uint64_t Size() const { return hi_ - lo_; }
    // Called with the store bytes of each block as it is read; true stops the
    // reading (the work was cancelled), which then counts as failed.
    std::function<bool(uint64_t)> onBlock;
    // The character before the stretch in the commands' form (a break is a
    // CR), empty at the text's start; false when the store could not be read.
    bool CharacterBefore(std::string& out);

private:
    PieceTable& table_;
    Units kind_;
    uint64_t floor_, lo_, hi_, block_;
    uint64_t at_;
    bool afterCr_ = false;   // the last block ended with a CR (an LF after it is that pair's)
    bool failed_ = false;
    std::string raw_;
};

// Writes text in the commands' form as the store's bytes: each CR as `style`.
// The bytes go to `sink` in runs of about a block; false from it fails the write.
class StretchWriter {
public:
    StretchWriter(LineBreakStyle style, std::function<bool(std::string_view)> sink);
    bool Write(std::string_view text);
    bool Flush();
    // The store bytes written so far (flushed or not).
    uint64_t Written() const { return written_; }
    bool Failed() const { return failed_; }

private:
    LineBreakStyle style_;
    std::function<bool(std::string_view)> sink_;
    std::string held_;
    uint64_t written_ = 0;
    bool failed_ = false;
};

// What a command's work leaves selected, as offsets into its result (from
// the stretch's start): by default the whole result.
struct StretchSelection {
    static constexpr uint64_t kEnd = UINT64_MAX;   // the result's end
    uint64_t anchor = 0;
    uint64_t caret = kEnd;
    bool pastBreak = false;   // the caret goes on past the line break after the result
};

// A command's work over a stretch: it reads the stretch (Rewind to read it
// again) and writes its result. False: nothing is to change (nothing found to
// change, or the reading failed).
using StretchWork = std::function<bool(StretchReader& in, StretchWriter& out, StretchSelection& selection)>;
