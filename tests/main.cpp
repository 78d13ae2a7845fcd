/*
 * The test runner. It names the UI language and code page it runs under
 * (tests that compare texts pick English or Japanese from them), turns a
 * crash inside the plug-in into a report naming the running test instead of
 * a debugger prompt, and ends the process when one test runs too long (a
 * modal loop nobody ends, a corrupted heap), naming that test.
 *
 * Own option: --test_timeout=SECONDS (default 300, 0 = none), per test.
 * The limit only ends a test that would never finish: the slowest test
 * takes a few seconds, and on a machine busy with other work, many times
 * that; a test that reaches it is stuck, not slow.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<DWORD> test_started{0};
std::atomic<bool> test_running{false};
DWORD test_limit_ms = 300000;
char running_name[512];

class Watchdog : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &info) override {
        std::snprintf(running_name, sizeof running_name, "%s.%s",
                      info.test_suite_name(), info.name());
        test_started = GetTickCount();
        test_running = true;
    }
    void OnTestEnd(const ::testing::TestInfo &) override { test_running = false; }
};

DWORD WINAPI watch(void *) {
    for (;;) {
        Sleep(250);
        if (test_running && GetTickCount() - test_started > test_limit_ms) {
            std::fprintf(stderr, "\n[ TIMEOUT  ] %s ran longer than %lu s\n",
                         running_name, test_limit_ms / 1000);
            std::fflush(stdout);
            std::fflush(stderr);
            /* The test thread is stuck; nothing of it can be trusted to run
             * down cleanly. */
            TerminateProcess(GetCurrentProcess(), 4);
        }
    }
}

LONG WINAPI report_crash(EXCEPTION_POINTERS *pointers) {
    const ::testing::TestInfo *test =
        ::testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr,
                 "\n[  CRASH   ] exception 0x%08lX at %p during %s.%s\n",
                 pointers->ExceptionRecord->ExceptionCode,
                 pointers->ExceptionRecord->ExceptionAddress,
                 test ? test->test_suite_name() : "(no test)",
                 test ? test->name() : "");
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

int main(int argc, char **argv) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(report_crash);
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--test_timeout=", 15) == 0)
            test_limit_ms = static_cast<DWORD>(std::atoi(argv[i] + 15)) * 1000;
    if (test_limit_ms) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
        CloseHandle(CreateThread(nullptr, 0, watch, nullptr, 0, nullptr));
    }
    std::printf("UI language 0x%04X, user locale 0x%04lX, ANSI code page %u\n",
                GetUserDefaultUILanguage(), GetUserDefaultLCID(), GetACP());
    std::fflush(stdout);
    return RUN_ALL_TESTS();
}
