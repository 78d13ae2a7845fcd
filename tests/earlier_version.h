/*
 * A host that runs the earlier version's DLL, which scripts/test.sh builds
 * from commit fef9b64 and names in QUILLORN_EARLIER_DLL, and then this
 * version in the same folder under the same name, so that both read one
 * INI file in turn, as a user with two versions would.
 *
 *   class MyTest : public EarlierVersionHost {
 *       SimConfig Config() override { return EarlierFirst(my_config()); }
 *   };
 *   ... StartIn(this_dll(), config) ...
 */
#ifndef QUILLORN_TEST_EARLIER_VERSION_H
#define QUILLORN_TEST_EARLIER_VERSION_H

#include <cstdlib>
#include <string>

#include "fixture.h"
#include "workspace_ui.h"

class EarlierVersionHost : public SimTest {
protected:
    /* The earlier version's DLL, or "" when the clone could not build it. */
    static std::string EarlierDll() {
        const char *path = std::getenv("QUILLORN_EARLIER_DLL");
        return path ? path : "";
    }
    /* This version's DLL, beside the test executable. */
    static std::string ThisDll() { return sim_exe_folder() + "Quillorn.dll"; }

    /* The first host runs the earlier version, in a folder kept for the
     * next one; without it, this version as usual. */
    static SimConfig EarlierFirst(SimConfig config) {
        if (EarlierDll().empty()) return config;
        config.dll_source = EarlierDll();
        config.keep_folder = true;
        return config;
    }

    void SetUp() override {
        SimTest::SetUp();
        if (!EarlierDll().empty()) folder_ = sim().folder;
    }

    void TearDown() override {
        SimTest::TearDown();
        if (folder_.empty()) return;
        for (const std::string &name : files_in(folder_))
            DeleteFileA((folder_ + "\\" + name).c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    /* `source` copied into the first host's folder as Quillorn.dll and
     * started there, reading the INI file beside it. */
    bool StartIn(const std::string &source, SimConfig config) {
        sim_stop();
        ExpectCleanHost();
        std::string dll = folder_ + "\\Quillorn.dll";
        if (!CopyFileA(source.c_str(), dll.c_str(), FALSE)) {
            ADD_FAILURE() << "cannot copy " << source << " into " << folder_;
            return false;
        }
        config.has_ini = false;
        config.dll_in_place = true;
        config.dll_source = dll;
        config.keep_folder = true;
        bool started = sim_start(config);
        EXPECT_TRUE(started) << sim().error;
        return started;
    }

    std::string folder_;
};

#endif
