#include "media/vts_address.h"

#include <gtest/gtest.h>

namespace {

using media::ParseVtsAddress;
using media::VtsAddress;

VtsAddress MustParse(const std::string& text) {
    VtsAddress address;
    std::string error;
    EXPECT_TRUE(ParseVtsAddress(text, address, error)) << text << ": " << error;
    return address;
}

std::string ErrorOf(const std::string& text) {
    VtsAddress address;
    std::string error;
    EXPECT_FALSE(ParseVtsAddress(text, address, error)) << text;
    return error;
}

TEST(VtsAddress, ReadsEveryField) {
    const VtsAddress a = MustParse("vts://01*1300*56789*0x81*0x20*//media/disc one");
    EXPECT_EQ(a.titleSet, 1);
    EXPECT_EQ(a.beginSector, 1300);
    EXPECT_EQ(a.endSector, 56789);
    EXPECT_EQ(a.audioCode, 0x81);
    EXPECT_EQ(a.subtitleCode, 0x20);
    EXPECT_EQ(a.discFolder, "/media/disc one");
    // SectorCount counts both ends: 56789 - 1300 + 1 = 55490.
    EXPECT_EQ(a.SectorCount(), 56789 - 1300 + 1);
}

TEST(VtsAddress, ZeroCodesMeanNoStream) {
    // Begin and end are both 0, a one-sector range, and each zero stream code comes back as -1.
    const VtsAddress a = MustParse("vts://12*0*0*0*0*/D:");
    EXPECT_EQ(a.titleSet, 12);
    EXPECT_EQ(a.audioCode, -1);
    EXPECT_EQ(a.subtitleCode, -1);
    EXPECT_EQ(a.discFolder, "D:");
    EXPECT_EQ(a.SectorCount(), 1);
}

TEST(VtsAddress, FolderMayHoldStarsAndSlashes) {
    EXPECT_EQ(MustParse("vts://02*5*9*0xC0*0*//a*/b").discFolder, "/a*/b");
    EXPECT_EQ(MustParse("vts://02*5*9*0xc0*0*/x").audioCode, 0xc0);
}

TEST(VtsAddress, RefusesMalformedAddresses) {
    // Each names what is wrong, so the user's message says more than "invalid".
    EXPECT_NE(ErrorOf("dvd://01*0*9*0x80*0*/x").find("vts://"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://01*0*9*0x80*0").find("*/"), std::string::npos);
    // Four fields and six fields are both refused as not five.
    EXPECT_NE(ErrorOf("vts://01*0*9*0x80*/x").find("five fields"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://01*0*9*0x80*0*0*/x").find("five fields"), std::string::npos);
    // The title set must be exactly two decimal digits and not 00.
    EXPECT_NE(ErrorOf("vts://1*0*9*0x80*0*/x").find("title set"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://00*0*9*0x80*0*/x").find("title set"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://0a*0*9*0x80*0*/x").find("title set"), std::string::npos);
    // A sign, an empty field, a trailing letter or an eleven-digit value each fails with the name
    // of its sector field.
    EXPECT_NE(ErrorOf("vts://01*-1*9*0x80*0*/x").find("begin sector"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://01**9*0x80*0*/x").find("begin sector"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://01*0*9x*0x80*0*/x").find("end sector"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://01*0*99999999999*0x80*0*/x").find("end sector"), std::string::npos);
    // End before begin fails even when both are valid numbers.
    EXPECT_NE(ErrorOf("vts://01*10*9*0x80*0*/x").find("before the begin"), std::string::npos);
    // Stream codes need the 0x prefix and exactly two hex digits.
    EXPECT_NE(ErrorOf("vts://01*0*9*80*0*/x").find("audio code"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://01*0*9*0x8*0*/x").find("audio code"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://01*0*9*0xzz*0*/x").find("audio code"), std::string::npos);
    // 0x20 is well formed but not an audio code, and 0x80 is not a subpicture code.
    EXPECT_NE(ErrorOf("vts://01*0*9*0x20*0*/x").find("audio"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://01*0*9*0x80*0x80*/x").find("subpicture"), std::string::npos);
    EXPECT_NE(ErrorOf("vts://01*0*9*0x80*0*/").find("folder"), std::string::npos);
    // Empty input and a bare scheme still produce an error text.
    EXPECT_FALSE(ErrorOf("").empty());
    EXPECT_FALSE(ErrorOf("vts://").empty());
}

TEST(VtsAddress, FailedParseLeavesTheTargetAlone) {
    VtsAddress address;
    address.titleSet = 7;
    std::string error;
    // This fails on end before begin, after the title set field has already been read.
    EXPECT_FALSE(ParseVtsAddress("vts://01*5*4*0*0*/x", address, error));
    EXPECT_EQ(address.titleSet, 7);
}

TEST(VtsAddress, RecognisesTheSchemeOnly) {
    // The scheme is matched regardless of case and must open the text; "vts:/" is one slash short.
    EXPECT_TRUE(media::IsVtsAddress("vts://anything"));
    EXPECT_TRUE(media::IsVtsAddress("VTS://01"));
    EXPECT_FALSE(media::IsVtsAddress("/home/vts://x"));
    EXPECT_FALSE(media::IsVtsAddress("vts:/"));
}

TEST(VtsAddress, MatchesDemuxerStreamIdsToCodes) {
    // Private-stream substreams carry their sub-id; MPEG audio its own start code.
    EXPECT_TRUE(media::StreamIdMatchesCode(0x80, 0x80));
    EXPECT_FALSE(media::StreamIdMatchesCode(0x81, 0x80));
    EXPECT_TRUE(media::StreamIdMatchesCode(0x20, 0x20));
    // MPEG audio ids sit 0x100 above their code, so 0x1c0 matches 0xc0; 0x1e0 does not match 0xe0,
    // and -1 matches no id.
    EXPECT_TRUE(media::StreamIdMatchesCode(0x1c0, 0xc0));
    EXPECT_TRUE(media::StreamIdMatchesCode(0x1c1, 0xc1));
    EXPECT_FALSE(media::StreamIdMatchesCode(0x1c0, 0xc1));
    EXPECT_FALSE(media::StreamIdMatchesCode(0x1e0, 0xe0));
    EXPECT_FALSE(media::StreamIdMatchesCode(0x80, -1));
}

TEST(VtsAddress, KnowsTheDvdStreamKinds) {
    EXPECT_EQ(media::AudioCodeKind(0x80), media::DvdStreamKind::Ac3);
    EXPECT_EQ(media::AudioCodeKind(0x89), media::DvdStreamKind::Dts);
    EXPECT_EQ(media::AudioCodeKind(0xa0), media::DvdStreamKind::Lpcm);
    EXPECT_EQ(media::AudioCodeKind(0xc7), media::DvdStreamKind::MpegAudio);
    // Subpicture codes are classified too, while 0x90 belongs to no kind and comes back Invalid.
    EXPECT_EQ(media::AudioCodeKind(0x3f), media::DvdStreamKind::Subpicture);
    EXPECT_EQ(media::AudioCodeKind(-1), media::DvdStreamKind::None);
    EXPECT_EQ(media::AudioCodeKind(0x90), media::DvdStreamKind::Invalid);
}

}  // namespace
