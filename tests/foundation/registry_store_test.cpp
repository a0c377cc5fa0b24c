/*
 * Writes values through the registry functions and reads them back, covering text, byte blocks,
 * missing values, the machine-wide fallback, the size bound and the hex form of blocks. Each test
 * takes its value names from the fixture, which remembers them and deletes them from both stores
 * afterwards. The last two tests are built for non-Windows systems only: one lets two processes
 * write together, the other writes the settings file by hand. They use plain names, because
 * removing the test's folder clears everything they leave.
 */
#include "foundation/registry/HexText.h"
#include "foundation/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Linux: a private settings folder per test. Windows (wine): the real registry, with value
// names no one else uses, removed again afterwards.
class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
#if !defined(_WIN32)
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tarvo-registry-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("TARVO_REGISTRY_DIR", dir_.c_str(), 1);
#endif
    }
    void TearDown() override {
        // Runs while the variable below still points at the test's folder, so the deletions go to
        // the same store as the writes.
        for (const std::string& n : names_) {
            regDeleteValue(n);
            regDeleteMachineValue(n);
        }
#if !defined(_WIN32)
        unsetenv("TARVO_REGISTRY_DIR");
        const std::string cmd = "rm -rf '" + dir_ + "'";
        (void)std::system(cmd.c_str());
#endif
    }
    // The same base gives the same full name again, so a test can call this once to write and once
    // more to read. The result is a copy and stays valid when the list grows.
    std::string name(const std::string& base) {
        names_.push_back("TarvoTest " + base);
        return names_.back();
    }
    std::string dir_;
    std::vector<std::string> names_;
};

TEST_F(RegistryStore, TextValuesRoundTrip) {
    // The awkward cases matter for a store that keeps one name=value pair per line: an equals sign
    // in the name, and line breaks and backslashes in the value, must come back unchanged.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "C:\\Presets\\Tarvo"},
        {"empty", ""},
        {"utf8 \xC3\xA4", "\xF0\x9F\x8E\xB9 \xE2\x82\xAC"},
        {"a=b", "x=y\\z"},
        {"lines", "one\ntwo\r\nthree"},
    };
    for (const auto& c : cases) {
        const std::string n = name(c.first);
        ASSERT_TRUE(regSetString(n, c.second)) << c.first;
        // The old content shows that a read replaces the text, even when the stored value is
        // empty.
        std::string back = "stale";
        EXPECT_TRUE(regGetString(n, back)) << c.first;
        EXPECT_EQ(back, c.second) << c.first;
    }
    // Later writes replace, and earlier values stay.
    ASSERT_TRUE(regSetString(name("plain"), "D:\\Banks\\New"));
    std::string back;
    EXPECT_TRUE(regGetString(name("plain"), back));
    EXPECT_EQ(back, "D:\\Banks\\New");
    EXPECT_TRUE(regGetString(name("a=b"), back));
    EXPECT_EQ(back, "x=y\\z");
}

TEST_F(RegistryStore, MissingValueReadsFalseAndEmpty) {
    std::string back = "stale";
    EXPECT_FALSE(regGetString(name("never written"), back));
    // A failed read still clears the text, so a caller cannot mistake earlier content for the
    // value.
    EXPECT_EQ(back, "");
    unsigned char* bytes = nullptr;
    int32_t count = -1;
    EXPECT_FALSE(regGetBinary(name("never written"), &bytes, &count));
}

TEST_F(RegistryStore, UserValueComesBeforeMachineWideValue) {
    const std::string both = name("both"), machineOnly = name("machine only");
    // Writing machine-wide values may need rights that the test run lacks, so the test is skipped
    // then and not failed.
    if (!regSetMachineString(both, "machine") || !regSetMachineString(machineOnly, "fallback"))
        GTEST_SKIP() << "the machine-wide store is not writable here";
    ASSERT_TRUE(regSetString(both, "user"));
    std::string back;
    EXPECT_TRUE(regGetString(both, back));
    EXPECT_EQ(back, "user");
    EXPECT_TRUE(regGetString(machineOnly, back));
    EXPECT_EQ(back, "fallback");
    // Removes the user's value alone; the machine-wide one beneath it becomes visible again.
    ASSERT_TRUE(regDeleteValue(both));
    EXPECT_TRUE(regGetString(both, back));
    EXPECT_EQ(back, "machine");
}

TEST_F(RegistryStore, ByteBlocksOfAnySizeUpToTheBoundReadBack) {
    // The largest block is half the bound because each byte is stored as two hex characters. Size
    // 0 checks that an empty block is a value and not a missing one.
    for (int32_t size : {0, 1, 4, 8191, 8192, 40000, 200000, kRegistryMaxValueBytes / 2}) {
        std::vector<unsigned char> block(static_cast<size_t>(size));
        // The pattern depends on the size, so blocks cannot be mistaken for each other: size 4
        // gives 4, 11, 18, 25.
        for (int32_t i = 0; i < size; ++i)
            block[static_cast<size_t>(i)] = static_cast<unsigned char>((i * 7 + size) & 0xFF);
        const std::string n = name("block " + std::to_string(size));
        ASSERT_TRUE(regSetBinary(n, block.data(), size)) << size;
        unsigned char* bytes = nullptr;
        int32_t count = -1;
        ASSERT_TRUE(regGetBinary(n, &bytes, &count)) << size;
        ASSERT_EQ(count, size);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes)) << size;
        // The read hands over a block that the caller has to release with free.
        std::free(bytes);
    }
}

TEST_F(RegistryStore, WritesAboveTheBoundAreRefused) {
    const std::string n = name("too big");
    EXPECT_FALSE(regSetString(n, std::string(static_cast<size_t>(kRegistryMaxValueBytes) + 1, 'x')));
    // Half the bound plus one byte becomes at least one character too many once written as hex.
    std::vector<unsigned char> block(static_cast<size_t>(kRegistryMaxValueBytes / 2) + 1, 1);
    EXPECT_FALSE(regSetBinary(n, block.data(), static_cast<int32_t>(block.size())));
    std::string back;
    // A refused write leaves no shortened value behind.
    EXPECT_FALSE(regGetString(n, back));
}

TEST_F(RegistryStore, BlocksAreStoredAsUpperCaseHex) {
    const unsigned char block[] = {0x00, 0x7F, 0xA0, 0xFF};
    const std::string n = name("hex");
    ASSERT_TRUE(regSetBinary(n, block, 4));
    std::string text;
    ASSERT_TRUE(regGetString(n, text));
    EXPECT_EQ(text, "007FA0FF");

    // Lower-case letters count 0: "7f" is 7 * 16 + 0.
    struct Case {
        const char* text;
        std::vector<unsigned char> bytes;
    };
    // A last digit without a partner is dropped, so "ABC" gives the single byte AB, and characters
    // that are not hex digits count as 0.
    const Case cases[] = {{"7fA0", {0x70, 0xA0}}, {"ABC", {0xAB}}, {"", {}}, {"zz10", {0x00, 0x10}}};
    for (const Case& c : cases) {
        EXPECT_EQ(hexToBytes(c.text), c.bytes) << c.text;
        ASSERT_TRUE(regSetString(n, c.text));
        unsigned char* bytes = nullptr;
        int32_t count = -1;
        ASSERT_TRUE(regGetBinary(n, &bytes, &count)) << c.text;
        ASSERT_EQ(count, static_cast<int32_t>(c.bytes.size()));
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), bytes));
        std::free(bytes);
    }
    EXPECT_EQ(bytesToHex(block, 4), "007FA0FF");
}

#if !defined(_WIN32)
// Two processes writing at once keep each other's values.
TEST_F(RegistryStore, ConcurrentWritersFromTwoProcessesLoseNothing) {
    constexpr int kEach = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            // The write stands before the && so that it still runs after an earlier one has
            // failed.
            for (int i = 0; i < kEach; ++i)
                ok = regSetString("P" + std::to_string(p) + "-" + std::to_string(i), "v") && ok;
            // The child has to leave through _exit: returning would run the fixture's cleanup and
            // delete the folder while the other processes still use it.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // Both writers must have ended before the count below, or values still to be written would
    // look lost.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    int missing = 0;
    std::string back;
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kEach; ++i)
            if (!regGetString("P" + std::to_string(p) + "-" + std::to_string(i), back))
                ++missing;
    EXPECT_EQ(missing, 0);
}

TEST_F(RegistryStore, OversizedValueInTheFileCountsAsMissing) {
    const std::string path = dir_ + "/registry.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Written straight to the file, since regSetString refuses this length. The reader has to pass
    // over this line, and cope with one that has no equals sign, and still find the small value.
    const std::string big(static_cast<size_t>(kRegistryMaxValueBytes) + 10, 'A');
    std::fprintf(f, "big=%s\nsmall=ok\nno equals sign\n", big.c_str());
    std::fclose(f);
    std::string back;
    EXPECT_FALSE(regGetString("big", back));
    EXPECT_TRUE(regGetString("small", back));
    EXPECT_EQ(back, "ok");
}
#endif

} // namespace
