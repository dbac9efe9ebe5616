// The store's promise: any sequence of edits on it gives the same text as the
// same edits on a plain string, and the same counts (lines, line starts,
// decoded positions), whatever the views' size, the index's blocks, and
// whether the index was built before, during or after the edits; a command's
// text in place of a stretch (one more original) and a return to a kept table
// (an undo) included.
#include "store/piece_table.h"
#include "../unit/store_reference.h"
#include "fuzz_input.h"
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ref = store_reference;

namespace {

// Bytes drawn mostly from the ones that matter: breaks, UTF-8 leads and continuations.
std::string Text(Input& in, size_t n) {
    static const char alphabet[] = {'\r', '\n', 'a', 'b', '\xC3', '\xA9', '\xF0', '\x9F', '\x98', '\x80', ' ', '\r'};
    std::string s = in.Bytes(n);
    for (char& c : s) c = static_cast<unsigned char>(c) < 0xC0 ? alphabet[static_cast<unsigned char>(c) % 12] : c;
    return s;
}

void Check(PieceTable& table, const std::string& model, Units kind, Input& in) {
    if (table.Size() != model.size()) std::abort();
    std::string all;
    if (!table.Read(0, model.size(), all) || all != model) std::abort();
    const uint64_t pos = model.empty() ? 0 : in.Byte() % (model.size() + 1);
    const uint64_t count = in.Byte() % 16;
    std::string part;
    if (!table.Read(pos, count, part) || part != model.substr(pos, count)) std::abort();
    Counts got;
    if (!table.CountsAt(pos, got) || !(got == ref::CountsOf(model, pos, kind))) std::abort();
    const uint64_t lines = ref::CountsOf(model, model.size(), kind).breaks + 1;
    Counts end;
    if (!table.CountsAt(model.size(), end) || end.breaks + 1 != lines) std::abort();
    uint64_t at = 0;
    const uint64_t line = in.Byte() % (lines + 1);
    if (!table.LineStart(line, at) || at != ref::LineStartOf(model, line)) std::abort();
    const uint64_t units = in.Byte() % (model.size() + 2);
    if (!table.OffsetOfUnits(units, at) || at != ref::OffsetOfUnitsOf(model, units, kind)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const size_t view = 1 + in.Byte() % 9;
    const uint8_t mode = in.Byte();
    const Units kind = mode & 1 ? Units::Utf8 : Units::Bytes;
    const uint64_t block = 1 + (mode >> 1) % 8;
    const uint64_t indexStep = 1 + (mode >> 4);
    std::string model = Text(in, in.Byte() % 64);
    StringSource source(model, view);
    PieceTable table(source, kind, block);
    std::vector<std::pair<PieceTable::Kept, std::string>> kept;
    while (in.More()) {
        const uint8_t op = in.Byte();
        const uint64_t pos = in.Byte() % (model.size() + 2);
        switch (op % 7) {
        case 0: {
            std::string text = Text(in, 1 + (op >> 2) % 8);
            if (!table.Insert(pos, text)) std::abort();
            model.insert(std::min<size_t>(pos, model.size()), text);
            break;
        }
        case 1: {
            const uint64_t n = (op >> 2) % 12;
            if (!table.Erase(pos, n)) std::abort();
            if (pos < model.size()) model.erase(pos, n);
            break;
        }
        case 2:
            if (!table.IndexStep(indexStep)) std::abort();
            break;
        case 3: {
            // A command's text, in views of their own size, in place of a stretch.
            const uint64_t n = (op >> 3) % 24;
            std::string text = Text(in, in.Byte() % 40);
            table.ReplaceWith(pos, n, std::make_unique<StringSource>(text, 1 + op % 5));
            const size_t at = std::min<size_t>(pos, model.size());
            model.replace(at, std::min<size_t>(n, model.size() - at), text);
            break;
        }
        case 4:
            kept.emplace_back(table.Keep(), model);
            break;
        case 5:
            if (!kept.empty()) {
                const size_t k = (op >> 3) % kept.size();
                table.Restore(kept[k].first);
                model = kept[k].second;
                kept.resize(k);
            }
            break;
        default:
            Check(table, model, kind, in);
        }
    }
    while (!table.Indexed())
        if (!table.IndexStep(indexStep)) std::abort();
    Check(table, model, kind, in);
    return 0;
}
