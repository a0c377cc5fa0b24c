/*
 * Encodes one program header into its fixed-size byte form, checks the big-endian fields against a
 * literal, then decodes the bytes back and expects the same values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/vst2/FxProgramFile.h"

TEST(FxProgramFile, HeaderIsBigEndianAndNameIsCut) {
    vst2::FxProgramHeader h;
    h.pluginId = vst2::fourCC("VrTz");
    std::memset(h.name, 'a', sizeof(h.name));  // unterminated on purpose
    unsigned char bytes[vst2::kFxProgramHeaderSize];
    vst2::encodeFxProgramHeader(h, bytes);
    EXPECT_EQ(std::memcmp(bytes, "CcnK\0\0\0\0FPCh\0\0\0\x01VrTz\0\0\0\x01\0\0\0\x01", 28), 0);
    // The name fills bytes 28 to 55: 27 characters survive and the last byte is forced to zero.
    EXPECT_EQ(bytes[28 + 26], 'a');
    EXPECT_EQ(bytes[28 + 27], 0);

    vst2::FxProgramHeader back;
    ASSERT_TRUE(vst2::decodeFxProgramHeader(bytes, sizeof(bytes), back));
    EXPECT_EQ(back.kind, vst2::kFxProgramChunkKind);
    EXPECT_EQ(back.pluginId, h.pluginId);
    EXPECT_EQ(std::strlen(back.name), 27u);
    EXPECT_FALSE(vst2::decodeFxProgramHeader(bytes, sizeof(bytes) - 1, back));
}
