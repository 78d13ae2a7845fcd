/*
 * The built library as a file: a 32-bit i386 DLL for the Windows GUI
 * subsystem with no entry routine and nothing else that runs at load,
 * importing from the five system DLLs only, exporting the one name, and
 * carrying its resources in both languages, a version resource among them.
 * Read from the bytes of build/Quillorn.dll, beside the tests, and through
 * the version API that Windows' file properties use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "resource.h"
#include "version.h"
#include "sim_host.h"

namespace {

// Holds the library as raw file bytes, not as the loader would map it, so each relative virtual
// address must go through Offset before At can read it. The header pointers point into bytes_,
// which must not change after SetUp.
class PeFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = sim_exe_folder() + "Quillorn.dll";
        // A fatal failure in SetUp keeps the test body from running, so the tests can use nt_ and
        // sections_ without checking them again.
        ASSERT_TRUE(sim_read_file(path_, bytes_)) << "cannot read " << path_;
        ASSERT_GE(bytes_.size(), sizeof(IMAGE_DOS_HEADER));
        const auto *dos = At<IMAGE_DOS_HEADER>(0);
        ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
        // The whole header must lie inside the file before nt_ is pointed at it.
        ASSERT_LE(static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32),
                  bytes_.size());
        nt_ = At<IMAGE_NT_HEADERS32>(dos->e_lfanew);
        ASSERT_EQ(nt_->Signature, IMAGE_NT_SIGNATURE);
        // The section table follows the optional header, whose length is taken from the file
        // header instead of from the size of the structure.
        sections_ = reinterpret_cast<const IMAGE_SECTION_HEADER *>(
            reinterpret_cast<const char *>(&nt_->OptionalHeader) +
            nt_->FileHeader.SizeOfOptionalHeader);
    }

    // Does no bounds check, so the caller must know that a whole T fits at this offset.
    template <typename T>
    const T *At(size_t offset) const {
        return reinterpret_cast<const T *>(bytes_.data() + offset);
    }

    /* File offset of a relative virtual address, or 0 when no section
     * holds it. */
    size_t Offset(DWORD rva) const {
        for (int i = 0; i < nt_->FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER &s = sections_[i];
            // The two sizes can differ either way: raw data is padded to the file alignment, while
            // the virtual size may include a tail not stored in the file. For a section at address
            // 0x1000 with raw data at 0x400, address 0x1010 becomes offset 0x410.
            DWORD size = std::max(s.Misc.VirtualSize, s.SizeOfRawData);
            if (rva >= s.VirtualAddress && rva < s.VirtualAddress + size)
                return rva - s.VirtualAddress + s.PointerToRawData;
        }
        // Zero can stand for "not found" because offset 0 holds the DOS header, never a section's
        // data.
        return 0;
    }

    std::string StringAt(DWORD rva) const {
        size_t offset = Offset(rva);
        // An address outside the sections or the file gives an empty string, which then fails the
        // caller's comparison.
        if (!offset || offset >= bytes_.size()) return std::string();
        // The string's own terminating null stops the copy at the end of the file at the latest.
        return std::string(bytes_.c_str() + offset);
    }

    const IMAGE_DATA_DIRECTORY &Directory(int index) const {
        return nt_->OptionalHeader.DataDirectory[index];
    }

    std::string path_;
    std::string bytes_;
    const IMAGE_NT_HEADERS32 *nt_ = nullptr;
    const IMAGE_SECTION_HEADER *sections_ = nullptr;
};

// Changes ASCII letters only, enough to compare DLL names, whose case does not matter to Windows.
std::string upper(std::string text) {
    for (char &c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

TEST_F(PeFile, IsA32BitI386Dll) {
    EXPECT_EQ(nt_->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    // Also confirms the layout the fixture assumes: a 64-bit optional header places its data
    // directories elsewhere.
    EXPECT_EQ(nt_->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_TRUE(nt_->FileHeader.Characteristics & IMAGE_FILE_DLL);
    EXPECT_TRUE(nt_->FileHeader.Characteristics & IMAGE_FILE_32BIT_MACHINE);
}

/* The loader ignores it for a DLL, but tools and reviewers read it. */
TEST_F(PeFile, NamesTheWindowsGuiSubsystem) {
    EXPECT_EQ(nt_->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST_F(PeFile, NothingRunsAtLoad) {
    // With a zero entry point the loader has no DllMain to call.
    EXPECT_EQ(nt_->OptionalHeader.AddressOfEntryPoint, 0u);
    const IMAGE_DATA_DIRECTORY &tls = Directory(IMAGE_DIRECTORY_ENTRY_TLS);
    EXPECT_EQ(tls.VirtualAddress, 0u) << "a TLS directory may carry callbacks";
}

TEST_F(PeFile, ImportsOnlyTheFourSystemDlls) {
    const IMAGE_DATA_DIRECTORY &dir = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(dir.VirtualAddress, 0u);
    size_t offset = Offset(dir.VirtualAddress);
    ASSERT_NE(offset, 0u);
    std::set<std::string> names;
    for (;; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        ASSERT_LE(offset + sizeof(IMAGE_IMPORT_DESCRIPTOR), bytes_.size());
        const auto *d = At<IMAGE_IMPORT_DESCRIPTOR>(offset);
        if (!d->Name) break;
        names.insert(upper(StringAt(d->Name)));
    }
    EXPECT_EQ(names, (std::set<std::string>{"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL",
                                            "SHLWAPI.DLL", "COMDLG32.DLL"}));
    EXPECT_EQ(Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).VirtualAddress, 0u);
    EXPECT_EQ(Directory(IMAGE_DIRECTORY_ENTRY_BOUND_IMPORT).VirtualAddress, 0u);
}

TEST_F(PeFile, ExportsExactlyGetFilterTable) {
    const IMAGE_DATA_DIRECTORY &dir = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    ASSERT_NE(dir.VirtualAddress, 0u);
    size_t offset = Offset(dir.VirtualAddress);
    ASSERT_NE(offset, 0u);
    const auto *exports = At<IMAGE_EXPORT_DIRECTORY>(offset);
    // Functions and names are counted separately because a function exported by ordinal alone
    // would raise only the first count.
    EXPECT_EQ(exports->NumberOfFunctions, 1u);
    ASSERT_EQ(exports->NumberOfNames, 1u);
    size_t names = Offset(exports->AddressOfNames);
    ASSERT_NE(names, 0u);
    // Two steps: AddressOfNames leads to an array of addresses, and its first entry leads to the
    // text.
    EXPECT_EQ(StringAt(*At<DWORD>(names)), "GetFilterTable");
    /* Not a forwarder: the function lies outside the export directory. */
    size_t functions = Offset(exports->AddressOfFunctions);
    ASSERT_NE(functions, 0u);
    DWORD target = *At<DWORD>(functions);
    EXPECT_FALSE(target >= dir.VirtualAddress &&
                 target < dir.VirtualAddress + dir.Size);
}

/* Each resource the plug-in loads exists in both 1033 and 1041. */
struct ResourceCase {
    const char *label;
    LPCSTR type;
    WORD id;    /* for strings: the block, id / 16 + 1 */
};

class PeResources : public ::testing::TestWithParam<ResourceCase> {
protected:
    void SetUp() override {
        std::string path = sim_exe_folder() + "Quillorn.dll";
        // Loaded as data, the library runs no code and has no imports resolved; only its resources
        // are reachable.
        module_ = LoadLibraryExA(path.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE |
                                     LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << path;
    }
    void TearDown() override {
        // TearDown runs even when SetUp failed, so the handle may still be null here.
        if (module_) FreeLibrary(module_);
    }
    HMODULE module_ = nullptr;
};

TEST_P(PeResources, InBothLanguages) {
    const LANGID languages[] = {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)};
    for (LANGID language : languages)
        EXPECT_NE(FindResourceExA(module_, GetParam().type,
                                  MAKEINTRESOURCEA(GetParam().id), language),
                  nullptr)
            << GetParam().label << " in language " << language;
}

// String resources are stored in blocks of 16 and looked up by block, not by string. String 100,
// for instance, would be in block 100 / 16 + 1 = 7, which covers 96 to 111.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PeResources,
    ::testing::Values(ResourceCase{"Strings", RT_STRING, IDS_NAME / 16 + 1},
                      ResourceCase{"Menu", RT_MENU, IDR_MAIN_MENU},
                      ResourceCase{"NameDialog", RT_DIALOG, IDD_NAME}),
    [](const ::testing::TestParamInfo<ResourceCase> &info) {
        return std::string(info.param.label);
    });

/* The version resource as Windows' file properties read it: one set of
 * numbers, and the texts in English and in Japanese. */
class PeVersion : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring path = sim_wide(sim_exe_folder() + "Quillorn.dll");
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version resource (error " << GetLastError() << ")";
        data_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data_.data()));
    }

    /* The value at a sub-block path, or null with its size 0. */
    const void *Value(const std::wstring &path, UINT &size) {
        // The result points into data_, so it must not be freed and lasts only as long as that
        // buffer. The size is in bytes for the root and the translation list, but in characters
        // for a text.
        void *value = nullptr;
        size = 0;
        if (!VerQueryValueW(data_.data(), path.c_str(), &value, &size)) return nullptr;
        return value;
    }

    /* A text of a StringFileInfo block; "(none)" when it is missing. */
    std::wstring Text(const std::wstring &block, const wchar_t *name) {
        UINT size = 0;
        // For block 040904B0 and name ProductName the path is
        // \StringFileInfo\040904B0\ProductName.
        const void *value = Value(L"\\StringFileInfo\\" + block + L"\\" + name, size);
        if (!value) return L"(none)";
        return std::wstring(static_cast<const wchar_t *>(value));
    }

    std::vector<char> data_;
};

TEST_F(PeVersion, NumbersAreTheVersionOfThisBuild) {
    // The three numbers and the version text are separate macros, so they are first checked
    // against each other.
    EXPECT_EQ(std::to_string(QUILLORN_VERSION_MAJOR) + "." +
                  std::to_string(QUILLORN_VERSION_MINOR) + "." +
                  std::to_string(QUILLORN_VERSION_PATCH),
              QUILLORN_VERSION);
    UINT size = 0;
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(Value(L"\\", size));
    ASSERT_NE(fixed, nullptr);
    ASSERT_GE(size, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first, so the minor number comes before the major. Version 2.5.3
    // would give 0x00020005 here and 0x00030000 below, with the unused fourth number zero.
    const DWORD high = MAKELONG(QUILLORN_VERSION_MINOR, QUILLORN_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, QUILLORN_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    // The mask tells which flag bits are valid, and only those must be clear.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "a release build";
    EXPECT_EQ(fixed->dwFileOS, DWORD(VOS_NT_WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_DLL));
}

TEST_F(PeVersion, TranslationsAreEnglishAndJapaneseInUnicode) {
    UINT size = 0;
    const auto *pairs = static_cast<const WORD *>(Value(L"\\VarFileInfo\\Translation", size));
    ASSERT_NE(pairs, nullptr);
    // The value is a run of language and code page pairs, and its size is in bytes: two pairs take
    // 8 bytes, so 4 words are compared, in order.
    EXPECT_EQ(std::vector<WORD>(pairs, pairs + size / sizeof(WORD)),
              (std::vector<WORD>{0x0409, 1200, 0x0411, 1200}));
}

/* Each language's block of texts, as a Translation pair names it. */
struct VersionBlockCase {
    const char *label;
    // The pair in hexadecimal, language then code page: 0x0409 and 1200, which is 0x04B0, make
    // 040904B0.
    const wchar_t *block;
    bool japanese;   /* the description in Japanese, else in ASCII English */
};

// Reuses the loading and lookups of PeVersion. That class is already a Test, so only the parameter
// interface is added.
class PeVersionTexts : public PeVersion,
                       public ::testing::WithParamInterface<VersionBlockCase> {};

TEST_P(PeVersionTexts, SayWhatTheFileIs) {
    const std::wstring block = GetParam().block;
    const std::wstring version = sim_wide(QUILLORN_VERSION);
    EXPECT_EQ(Text(block, L"ProductName"), L"Quillorn");
    EXPECT_EQ(Text(block, L"InternalName"), L"Quillorn");
    EXPECT_EQ(Text(block, L"OriginalFilename"), L"Quillorn.dll");
    EXPECT_EQ(Text(block, L"FileVersion"), version);
    EXPECT_EQ(Text(block, L"ProductVersion"), version);
    const std::wstring description = Text(block, L"FileDescription");
    // Both checks must come before the character tests: "(none)" is plain ASCII and all_of is true
    // for an empty text, so either would pass as English.
    ASSERT_NE(description, L"(none)");
    ASSERT_FALSE(description.empty());
    bool ascii = std::all_of(description.begin(), description.end(),
                             [](wchar_t c) { return c >= 0x20 && c < 0x7F; });
    // One hiragana or katakana character is enough, so the Japanese text may also hold kanji or
    // Latin letters.
    bool kana = std::any_of(description.begin(), description.end(),
                            [](wchar_t c) { return c >= 0x3040 && c <= 0x30FF; });
    if (GetParam().japanese)
        EXPECT_TRUE(kana) << "the Japanese block describes the file in Japanese";
    else
        EXPECT_TRUE(ascii) << "the English block describes the file in ASCII";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PeVersionTexts,
    ::testing::Values(VersionBlockCase{"English", L"040904B0", false},
                      VersionBlockCase{"Japanese", L"041104B0", true}),
    [](const ::testing::TestParamInfo<VersionBlockCase> &info) {
        // Becomes the end of the test's name, so labels must be unique and use only letters,
        // digits and underscores.
        return std::string(info.param.label);
    });
