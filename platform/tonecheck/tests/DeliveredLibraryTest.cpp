// The library as the call engine meets it: loaded by its file name, showing
// its five exports and nothing of its insides.
#include <gtest/gtest.h>

#include <cstdint>
#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace {

TEST(DeliveredTonecheck, ShowsItsExportsOnly) {
    std::string path =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libtonecheck.so";
    void* handle = dlopen(path.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const char* name :
         {"Sig_Init", "Sig_StartDial", "Sig_CheckDial", "Sig_CheckBusy", "Sig_ResetCheck"})
        EXPECT_NE(dlsym(handle, name), nullptr) << name;
    for (const char* name :
         {"_ZN9tonecheck13CadenceReader4feedEb", "_ZN9tonecheck11DialChannel9checkDialEv"})
        EXPECT_EQ(dlsym(handle, name), nullptr) << name;
    using Init = int32_t (*)(int32_t);
    auto init = reinterpret_cast<Init>(dlsym(handle, "Sig_Init"));
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init(0), 0);
    EXPECT_EQ(init(7), -99);
    dlclose(handle);
}

} // namespace
