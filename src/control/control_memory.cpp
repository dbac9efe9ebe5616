// Counting a text the way the rich-edit control will hold it, and judging
// whether the address space left takes it.
#include "control/control_memory.h"
#include <algorithm>
#include <array>
#include <limits>

namespace {

// The classes of the script analysis that Wine's control runs on every line
// (Uniscribe's items), for the bytes of the Windows code page: a line is cut
// where the class changes, and at every control character. A blank belongs to
// whatever stands beside it.
enum : int8_t { Blank = 0, Latin = 1, Digit = 3, Control = 4, Punctuation = 5, Symbol = 45, Superscript = 46 };

constexpr std::array<int8_t, 256> MakeClasses() {
    std::array<int8_t, 256> c{};
    for (int b = 0; b < 256; ++b) c[b] = Latin;
    for (int b = 0; b < 0x20; ++b) c[b] = Control;
    c[0x20] = Blank;
    for (int b = '0'; b <= '9'; ++b) c[b] = Digit;
    for (unsigned char b : std::string_view("!\"%()*+-./:=[]")) c[b] = Punctuation;
    for (unsigned char b : std::string_view("#$&',;<>?@\\^_`{|}~")) c[b] = Symbol;
    for (int b = 0xA1; b <= 0xBF; ++b) c[b] = Punctuation;
    for (int b : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0xAD}) c[b] = Control;
    c[0xA0] = Symbol;
    for (int b : {0xB2, 0xB3, 0xB9}) c[b] = Superscript;
    c[0xD7] = Punctuation;
    c[0xF7] = Punctuation;
    return c;
}
constexpr std::array<int8_t, 256> Classes = MakeClasses();

uint64_t SaturatedProduct(uint64_t a, uint64_t b) {
    if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
    return a * b;
}

uint64_t Saturated(double bytes) {
    constexpr double most = static_cast<double>(std::numeric_limits<uint64_t>::max() / 2);
    return bytes >= most ? static_cast<uint64_t>(most) : static_cast<uint64_t>(bytes);
}

uint64_t ExtraRows(uint64_t length, uint64_t charsPerRow) {
    if (charsPerRow == 0 || length <= charsPerRow) return 0;
    return (length + charsPerRow - 1) / charsPerRow - 1;
}

void EndItem(ShapeCounter& c) {
    c.itemSquares += static_cast<double>(c.itemLength) * static_cast<double>(c.itemLength);
    c.itemLength = 0;
}

void EndLine(ShapeCounter& c) {
    EndItem(c);
    uint64_t rows = ExtraRows(c.lineLength, c.charsPerRow);
    c.shape.lines += 1;
    c.shape.items += c.lineItems;
    c.shape.wrapRows += rows;
    // A row ends inside a piece, which is then analysed again: the piece a row
    // ends in is on average sum(length^2) / line length long.
    if (rows > 0)
        c.shape.wrapWeight += Saturated(static_cast<double>(rows) * c.itemSquares / static_cast<double>(c.lineLength));
    c.shape.longestLine = std::max(c.shape.longestLine, c.lineLength);
    c.lineLength = 0;
    c.lineItems = 0;
    c.itemSquares = 0;
    c.lastClass = -1;
}

// Measured on Wine 8's control with the editor's default font (bytes of
// address space taken): a line costs about 1.6 KB, a character 32 bytes, a
// piece of a line 720 bytes, and each row of a wrapped line after its first
// 2.6 KB and 29 bytes for each character of the piece it cuts (that piece is
// analysed again for every row, so a long line in one piece costs the square
// of its length: 0.18 bytes times the square at 157 characters a row).
constexpr double PerLine = 1600, PerByte = 32, PerItem = 720, PerRow = 2600, PerWrapWeight = 29;

uint64_t Minus(uint64_t a, uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

void CountShape(ShapeCounter& c, std::string_view bytes) {
    c.shape.bytes += bytes.size();
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b == '\n') {
            // The LF of a CR LF pair ends nothing more; a lone LF ends a line.
            if (!c.afterCr) EndLine(c);
            c.afterCr = false;
            continue;
        }
        if (b == '\r') {
            EndLine(c);
            c.afterCr = true;
            continue;
        }
        c.afterCr = false;
        ++c.lineLength;
        int cls = Classes[b];
        if (cls == Blank) {
            if (c.lastClass < 0) {
                c.lastClass = Blank;
                c.lineItems = 1;
            }
            ++c.itemLength;
            continue;
        }
        // Blanks that open a line join the first piece; a control character
        // is a piece of its own however many stand together.
        if (c.lastClass < 0) {
            c.lineItems = 1;
        } else if (c.lastClass != Blank && (cls != c.lastClass || cls == Control)) {
            ++c.lineItems;
            EndItem(c);
        }
        ++c.itemLength;
        c.lastClass = cls;
    }
}

TextShape ShapeSoFar(const ShapeCounter& counter) {
    ShapeCounter c = counter;
    if (c.lineLength > 0) EndLine(c);
    return c.shape;
}

TextShape ShapeOf(std::string_view text, uint64_t charsPerRow) {
    ShapeCounter c;
    c.charsPerRow = charsPerRow;
    CountShape(c, text);
    return ShapeSoFar(c);
}

TextShape ShapeBeyond(const TextShape& a, const TextShape& b) {
    TextShape rest;
    rest.bytes = Minus(a.bytes, b.bytes);
    rest.lines = Minus(a.lines, b.lines);
    rest.items = Minus(a.items, b.items);
    rest.wrapRows = Minus(a.wrapRows, b.wrapRows);
    rest.wrapWeight = Minus(a.wrapWeight, b.wrapWeight);
    rest.longestLine = a.longestLine;
    return rest;
}

uint64_t ControlBytesFor(const TextShape& s) {
    return Saturated(PerLine * static_cast<double>(s.lines) + PerByte * static_cast<double>(s.bytes) +
                     PerItem * static_cast<double>(s.items) + PerRow * static_cast<double>(s.wrapRows) +
                     PerWrapWeight * static_cast<double>(s.wrapWeight));
}

uint64_t ControlBytesForLine(uint64_t length, uint64_t charsPerRow) {
    TextShape line;
    line.bytes = length;
    line.lines = 1;
    line.items = 1;
    line.wrapRows = ExtraRows(length, charsPerRow);
    line.wrapWeight = SaturatedProduct(line.wrapRows, length);
    return ControlBytesFor(line);
}

uint64_t ReserveFor(uint64_t bytes) {
    constexpr uint64_t MB = 1024 * 1024;
    return 128 * MB + SaturatedProduct(bytes, 6);
}

uint64_t ContiguousReserveFor(uint64_t bytes) {
    constexpr uint64_t MB = 1024 * 1024;
    return 16 * MB + SaturatedProduct(bytes, 2);
}

namespace {

uint64_t Scaled(const SliceLoad& load, uint64_t modelBytes) {
    return Saturated(load.scale * static_cast<double>(modelBytes));
}

// Whether `need` fits now, or would fit once the current document is gone.
LoadVerdict Fits(const SliceLoad& load, uint64_t need, uint64_t headroom) {
    uint64_t reserve = ReserveFor(load.total.bytes);
    if (need <= headroom && headroom - need >= reserve) return LoadVerdict::GoOn;
    uint64_t alone = headroom + load.currentCost;
    if (need <= alone && alone - need >= reserve) return LoadVerdict::NotBeside;
    return LoadVerdict::TooLarge;
}

}  // namespace

LoadVerdict JudgeBeforeLoad(const SliceLoad& load) {
    if (load.largestAtStart < ContiguousReserveFor(load.total.bytes)) return LoadVerdict::TooLarge;
    return Fits(load, ExpectedCost(load, TextShape{}, 0), load.headroomAtStart);
}

uint64_t ExpectedCost(const SliceLoad& load, const TextShape& seen, uint64_t used) {
    TextShape rest = ShapeBeyond(load.total, seen);
    // Every control keeps at least the text as two bytes a character, and
    // takes a line in one piece, however long.
    uint64_t least = std::max(SaturatedProduct(rest.bytes, 2),
                              Scaled(load, ControlBytesForLine(rest.longestLine, load.charsPerRow)));
    // The whole is judged only with a scale measured on this control: another
    // control may take far less than Wine's.
    uint64_t expected = load.scaleMeasured ? std::max(least, Scaled(load, ControlBytesFor(rest))) : least;
    return used + expected;
}

LoadVerdict JudgeDuringLoad(SliceLoad& load, const TextShape& seen, const AddressSpace& now) {
    uint64_t used = Minus(now.committed, load.committedAtStart);
    uint64_t model = ControlBytesFor(seen);
    if (model >= MeasurableCost) {
        load.scale = static_cast<double>(used) / static_cast<double>(model);
        load.scaleMeasured = true;
    }
    LoadVerdict whole = Fits(load, ExpectedCost(load, seen, used), load.headroomAtStart);
    if (whole != LoadVerdict::GoOn) return whole;
    // Whatever the figures say, the room left must not fall below the reserve,
    // nor its largest block below a copy of the text; the text then takes more
    // than expected, at least as much again as it has so far for each byte.
    if (now.headroom < ReserveFor(load.total.bytes) || now.largest < ContiguousReserveFor(load.total.bytes)) {
        uint64_t byBytes = seen.bytes == 0 ? used
                                           : Saturated(static_cast<double>(used) * static_cast<double>(load.total.bytes) /
                                                       static_cast<double>(seen.bytes));
        LoadVerdict verdict = Fits(load, std::max(ExpectedCost(load, seen, used), byBytes), load.headroomAtStart);
        if (verdict == LoadVerdict::GoOn) verdict = load.currentCost > 0 ? LoadVerdict::NotBeside : LoadVerdict::TooLarge;
        return verdict;
    }
    return LoadVerdict::GoOn;
}

uint64_t NextSliceBytes(const SliceLoad& load, const TextShape& seen, const AddressSpace& now) {
    constexpr uint64_t Least = 64 * 1024, Most = 1024 * 1024, First = 256 * 1024;
    TextShape rest = ShapeBeyond(load.total, seen);
    uint64_t most = seen.bytes == 0 ? First : Most;
    if (rest.bytes == 0) return most;
    uint64_t room = Minus(now.headroom, ReserveFor(load.total.bytes));
    double perByte = load.scale * static_cast<double>(ControlBytesFor(rest)) / static_cast<double>(rest.bytes);
    if (perByte <= 0) return most;
    uint64_t bytes = Saturated(static_cast<double>(room) / 8 / perByte);
    return std::clamp(bytes, Least, most);
}
