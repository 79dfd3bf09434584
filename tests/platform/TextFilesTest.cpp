/*
 * DecodeText turns bytes into text and reports through its second argument the encoding it
 * recognised. EncodeText writes text in a chosen encoding, and CanEncodeText tells whether that
 * would succeed. The tests check that each recognised encoding, byte-order mark included,
 * reproduces the original bytes, and that the single-byte code page refuses characters it lacks.
 */
#include "platform/os/TextFiles.h"

#include <gtest/gtest.h>

// A file read in one encoding and written back in it comes out byte for byte, so a rewrite of a shared
// file changes only the text that changed.
TEST(TextFiles, EachEncodingWritesBackWhatItRead) {
    const struct {
        brx::TTextEncoding encoding;
        QByteArray bytes;
    } cases[] = {
        {brx::TTextEncoding::Utf8, "k=\xC4\x83\r\n"},
        {brx::TTextEncoding::Utf8WithMark, "\xEF\xBB\xBFk=\xC4\x83\n"},
        {brx::TTextEncoding::Utf16LE, QByteArray("\xFF\xFEk\0=\0\x03\x01\n\0", 10)},
        {brx::TTextEncoding::Utf16BE, QByteArray("\xFE\xFF\0k\0=\x01\x03\0\n", 10)},
        {brx::TTextEncoding::Windows1250, "k=\xE3\n"},
    };
    for (const auto& c : cases) {
        // Detection overwrites this starting value, so the expected encodings other than Utf8 show
        // it does not preset the answer.
        brx::TTextEncoding read = brx::TTextEncoding::Utf8;
        const String text = brx::DecodeText(c.bytes, read);
        EXPECT_EQ(read, c.encoding) << brx::EncodingName(c.encoding).toStdString();
        // Whatever the encoding, the character after '=' must decode to ă.
        EXPECT_EQ(text.mid(text.indexOf('=') + 1, 1), QString::fromUtf8("ă"));
        EXPECT_EQ(brx::EncodeText(text, c.encoding), c.bytes) << brx::EncodingName(c.encoding).toStdString();
    }
}

TEST(TextFiles, TheOlderCodePageRoundTripsEveryByteAndRefusesWhatItLacks) {
    QByteArray all;
    // Bytes 1 to 255 in a row are not valid UTF-8, so detection has to fall back to Windows1250.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    brx::TTextEncoding read = brx::TTextEncoding::Utf8;
    const String text = brx::DecodeText(all, read);
    ASSERT_EQ(read, brx::TTextEncoding::Windows1250);
    // Every one of those bytes decodes to a character that encodes back to the same byte.
    EXPECT_EQ(brx::EncodeText(text, read), all);

    EXPECT_TRUE(brx::CanEncodeText(QString::fromUtf8("Ţară şi ŞTIRI €"), read));
    for (const char* lacking : {"ș", "日本", "😀", "ñ"}) {
        // A character missing from the code page makes CanEncodeText false and EncodeText throw
        // instead of substituting, while UTF-8 accepts all of them.
        EXPECT_FALSE(brx::CanEncodeText(QString::fromUtf8(lacking), read)) << lacking;
        EXPECT_THROW(brx::EncodeText(QString::fromUtf8(lacking), read), EConvertError) << lacking;
        EXPECT_TRUE(brx::CanEncodeText(QString::fromUtf8(lacking), brx::TTextEncoding::Utf8)) << lacking;
    }
}
