// A text whose runs of line-break bytes fall on every offset of the chunk edges
// of a stream that reads `chunk` bytes at a time and holds a final CR back for
// the next chunk: every run starts at each of the offsets that put the edge
// before it, inside it and after it. Shared by the host and the Wine tests.
#pragma once
#include <string>
#include <vector>

struct LineBreakFixture {
    std::string text;                 // the file's bytes
    std::vector<std::string> lines;   // its lines: every run holds as many line breaks as it says
};

inline LineBreakFixture LineBreaksAtChunkEdges(size_t chunk) {
    struct Run { const char* bytes; int breaks; };
    static const Run runs[] = {
        {"\r\n", 1},     {"\r\r\n", 2},     {"\r\r\r\n", 3}, {"\r\r\r\r\n", 4}, {"\r\n\r\r\n", 3},
        {"\r", 1},       {"\r\r", 2},       {"\n", 1},       {"\n\r", 2},       {"\r\r\n\r\r\n", 4},
    };
    LineBreakFixture f;
    f.lines.emplace_back();
    size_t chunkStart = 0;
    int item = 0;
    for (const Run& run : runs) {
        const std::string bytes = run.bytes;
        for (size_t before = 0; before <= bytes.size(); ++before, ++item) {
            // Letters up to the place where `before` bytes of the run precede the edge.
            size_t start = chunkStart + chunk - before;
            std::string filler;
            for (size_t i = f.text.size(); i < start; ++i) filler += static_cast<char>('a' + (i + item) % 26);
            f.text += filler + bytes;
            f.lines.back() += filler;
            for (int i = 0; i < run.breaks; ++i) f.lines.emplace_back();
            size_t edge = chunkStart + chunk;
            chunkStart = f.text[edge - 1] == '\r' ? edge - 1 : edge;
        }
    }
    f.text += "end";
    f.lines.back() += "end";
    return f;
}
