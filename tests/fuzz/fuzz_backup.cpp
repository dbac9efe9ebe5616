// The backup reader never reads outside its bytes, and what it accepts it
// writes back byte for byte.
#include "document/backup_record.h"
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DecodeBackupWriter(bytes);
    if (std::optional<BackupRecord> record = DecodeBackup(bytes))
        if (EncodeBackup(*record) != bytes) std::abort();
    return 0;
}
