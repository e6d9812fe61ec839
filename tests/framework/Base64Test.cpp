/*
 * Checks the encoder and decoder against known pairs, then against random bytes, then against
 * malformed text. Decode gives a result that tests false on bad input and carries a message, so
 * success is asserted before the value is read, and for refused text the message is searched for
 * the reason and place.
 */
#include "framework/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(Base64, EncodesTheStandardTestVectors) {
    // The last pair reaches the two symbols that are not letters or digits: fb ff bf splits into
    // the six-bit groups 62, 63, 62, 63, which is "+/+/".
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf", 3), "+/+/"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Base64::Encode(bytes), text);
        const auto decoded = Base64::Decode(text);
        ASSERT_TRUE(decoded) << text << ": " << decoded.Message();
        EXPECT_EQ(decoded.Value(), bytes);
    }
}

TEST(Base64, RoundTripsEveryLengthAndByte) {
    // A fixed seed gives the same bytes on each run. Lengths 0 to 199 cover all three remainders
    // modulo 3, so no padding, one '=' and two '=' all occur.
    std::mt19937 random(7);
    for (size_t length = 0; length < 200; ++length) {
        std::string bytes(length, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        const auto decoded = Base64::Decode(Base64::Encode(bytes));
        ASSERT_TRUE(decoded) << decoded.Message();
        EXPECT_EQ(decoded.Value(), bytes);
    }
}

TEST(Base64, RefusesAnythingButCanonicalText) {
    // In "Zh==" the 'h' is 33, binary 100001, and its low four bits belong to no byte, so they
    // must be zero; "Zg==" is the accepted spelling. The string with a NUL passes its length, or
    // it would end after "Zm".
    const std::pair<std::string, std::string> bad[] = {
        {"Zm9", "length 3 is not a multiple of 4"},
        {"Zm9v\n", "length 5"},
        {"Zm 9", "byte 0x20 at offset 2"},
        {"Zm9!", "'!' at offset 3"},
        {"Zm-_", "'-' at offset 2"},  // the URL alphabet is not the standard one
        {"Z===", "padding '=' at offset 1"},
        {"====", "padding '=' at offset 0"},
        {"Zm=v", "padding '=' at offset 2"},
        {"Zg==Zm8=", "padding '=' at offset 2"},
        {"Zh==", "bits set beyond the data"},
        {"Zm9=", "bits set beyond the data"},
        {std::string("Zm\0v", 4), "byte 0x00 at offset 2"},
        {"Zm\xc3\xa9", "byte 0xc3 at offset 2"},
    };
    for (const auto& [text, expected] : bad) {
        const auto decoded = Base64::Decode(text);
        EXPECT_FALSE(decoded) << text;
        EXPECT_NE(decoded.Message().find(expected), std::string::npos)
            << "\"" << text << "\" gave: " << decoded.Message();
    }
}

}  // namespace
