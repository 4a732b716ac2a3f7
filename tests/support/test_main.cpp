// The test program's entry: doctest's runner, with a crash report that the test
// script turns into a source line, and a note of the test case being run so that
// a hang can be named.
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>

#include "support/test_output.h"

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    const void* address = info->ExceptionRecord->ExceptionAddress;
    HMODULE module = nullptr;
    char path[MAX_PATH] = "?";
    if (GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCSTR>(address), &module))
        GetModuleFileNameA(module, path, MAX_PATH);
    const auto offset = reinterpret_cast<UINT_PTR>(address) - reinterpret_cast<UINT_PTR>(module);
    std::fprintf(stderr, "kvrtc-crash: %s +0x%llx code 0x%08lx\n", path,
                 static_cast<unsigned long long>(offset), info->ExceptionRecord->ExceptionCode);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Writes the name of each test case as it starts, for the script to show on a hang.
struct CurrentTestNote : doctest::IReporter {
    explicit CurrentTestNote(const doctest::ContextOptions&) {}
    void report_query(const doctest::QueryData&) override {}
    void test_run_start() override {}
    void test_run_end(const doctest::TestRunStats&) override {}
    void test_case_start(const doctest::TestCaseData& data) override {
        std::ofstream(kvrtc::test::OutputPath("current-test.txt")) << data.m_name << '\n';
    }
    void test_case_reenter(const doctest::TestCaseData&) override {}
    void test_case_end(const doctest::CurrentTestCaseStats&) override {}
    void test_case_exception(const doctest::TestCaseException&) override {}
    void subcase_start(const doctest::SubcaseSignature&) override {}
    void subcase_end() override {}
    void log_assert(const doctest::AssertData&) override {}
    void log_message(const doctest::MessageData&) override {}
    void test_case_skipped(const doctest::TestCaseData&) override {}
};

}  // namespace

DOCTEST_REGISTER_LISTENER("current-test", 1, CurrentTestNote);

int main(int argc, char** argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(ReportCrash);
    doctest::Context context(argc, argv);
    return context.run();
}
