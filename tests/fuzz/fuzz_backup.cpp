// The backup reader never reads outside its bytes, and what it accepts it
// writes back byte for byte, for both kinds (the whole text, and the edits of
// a document read in place). And the edits' promise: a table edited any way,
// listed, written, read back and laid out over the same file is the same text.
#include "document/backup_record.h"
#include "fuzz_input.h"
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

void Decode(std::string_view bytes) {
    DecodeBackupWriter(bytes);
    if (std::optional<BackupRecord> record = DecodeBackup(bytes))
        if (EncodeBackup(*record) != bytes) std::abort();
    if (std::optional<WindowedBackup> window = DecodeWindowedBackup(bytes))
        if (EncodeWindowedBackup(*window) != bytes) std::abort();
}

std::string Text(Input& in, size_t n) {
    static const char alphabet[] = {'\r', '\n', 'a', 'b', '\xC3', '\xA9', ' ', '\r'};
    std::string s = in.Bytes(n);
    for (char& c : s) c = alphabet[static_cast<unsigned char>(c) % 8];
    return s;
}

void EditsComeBack(Input& in) {
    const std::string file = Text(in, in.Byte() % 64);
    StringSource source(file, 1 + in.Byte() % 7);
    PieceTable table(source, Units::Utf8, 4);
    std::string model = file;
    PieceTable::Kept kept = table.Keep();
    std::string keptModel = model;
    while (in.More()) {
        const uint8_t op = in.Byte();
        const uint64_t pos = in.Byte() % (model.size() + 1);
        const uint64_t n = (op >> 3) % 16;
        switch (op % 5) {
        case 0: {
            const std::string text = Text(in, 1 + n);
            if (!table.Insert(pos, text)) std::abort();
            model.insert(pos, text);
            break;
        }
        case 1:
            if (!table.Erase(pos, n)) std::abort();
            model.erase(pos, n);
            break;
        case 2: {
            const std::string text = Text(in, in.Byte() % 24);
            table.ReplaceWith(pos, n, std::make_unique<StringSource>(text, 1 + op % 3));
            model.replace(pos, std::min<size_t>(n, model.size() - pos), text);
            break;
        }
        case 3:
            kept = table.Keep();
            keptModel = model;
            break;
        default:
            table.Restore(kept);
            model = keptModel;
        }
    }
    WindowedBackup record;
    record.path = "C:\\f.log";
    record.file.size = file.size();
    bool tooLarge = false;
    if (!ListPieces(table, UINT64_MAX, record.table, tooLarge)) std::abort();
    record.caret = model.size();
    std::optional<WindowedBackup> back = DecodeWindowedBackup(EncodeWindowedBackup(record));
    if (!back) std::abort();
    StringSource again(file, 3);
    PieceTable fresh(again, Units::Utf8, 4);
    std::string laid;
    if (!LayPieces(fresh, file.size(), back->table) || !fresh.Read(0, fresh.Size(), laid) || laid != model)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Decode(bytes);
    // Inputs that start with "E" are edits of a table.
    if (size > 0 && data[0] == 'E') {
        Input in{data + 1, size - 1};
        EditsComeBack(in);
    }
    return 0;
}
