// Runs the in-process tests and ends with the closing line "N passed, N failed".
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>

namespace {
class ClosingLine : public testing::EmptyTestEventListener {
    void OnTestProgramEnd(const testing::UnitTest& unit) override {
        std::printf("wine: %d passed, %d failed\n", unit.successful_test_count(), unit.failed_test_count());
        std::fflush(stdout);
    }
};

// A fault ends the run at once with what and where, instead of waiting for a
// debugger until the runner's time is up.
LONG WINAPI EndOnFault(EXCEPTION_POINTERS* info) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::printf("fault %08lx at %p in %s.%s\n", info->ExceptionRecord->ExceptionCode,
                info->ExceptionRecord->ExceptionAddress, test ? test->test_suite_name() : "?",
                test ? test->name() : "?");
    // The calls that led there, as base+offset of the module each lies in (a
    // module of Wine's has its own symbols), by the frame pointers; no name
    // is looked up, as the fault may come with no memory left.
    std::printf("calls:");
    auto* frame = reinterpret_cast<const DWORD*>(info->ContextRecord->Ebp);
    for (int i = 0; i < 32 && frame && !IsBadReadPtr(frame, 2 * sizeof(DWORD)); ++i, frame = reinterpret_cast<const DWORD*>(frame[0])) {
        HMODULE module = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(frame[1]), &module);
        const auto base = reinterpret_cast<DWORD>(module);
        std::printf(" %08lx+%lx", base, frame[1] - base);
    }
    std::printf("\n");
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}
}  // namespace

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(EndOnFault);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ClosingLine);
    return RUN_ALL_TESTS();
}
