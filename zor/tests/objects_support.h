// Shared scaffolding of the repository-model tests: a scratch folder per
// test with libgit2 started, and byte helpers for streams.
#ifndef ZOR_TESTS_OBJECTS_SUPPORT_H
#define ZOR_TESTS_OBJECTS_SUPPORT_H

#include <gtest/gtest.h>
#include <git2.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "zor/file.h"
#include "zor/stream.h"
#include "zor/strings.h"

// A derived fixture that overrides these methods calls this SetUp before its own work and this
// TearDown after it, because the paths and libgit2 are usable only in between.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // libgit2 counts its starts, so each one needs the matching shutdown in TearDown.
        git_libgit2_init();
        // mkdtemp replaces the X characters in place, so this must be a writable array.
        char pattern[] = "/tmp/zor-objects-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override
    {
        gDirRemove(Wide("").c_str(), true, true);
        git_libgit2_shutdown();
    }

    std::string Narrow(const std::string &relative) const
    {
        // An empty name gives the root itself, without a trailing slash.
        return relative.empty() ? root_ : root_ + "/" + relative;
    }
    std::wstring Wide(const std::string &relative) const
    {
        std::string narrow = Narrow(relative);
        // Widens byte by byte, which is right only for ASCII paths.
        return std::wstring(narrow.begin(), narrow.end());
    }
    void WriteFile(const std::string &relative, const std::string &bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the method returns.
        std::ofstream(Narrow(relative), std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string &relative) const
    {
        // A file that cannot be opened yields an empty string.
        std::ifstream in(Narrow(relative), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::string root_;
};

// A rewound memory stream holding the bytes.
inline gStream *StreamOf(const std::string &bytes)
{
    gStream *stream = gMemStream(0, 0);
    gStreamWrite(stream, bytes.data(), bytes.size());
    gStreamRewind(stream);
    return stream;
}

// Everything from the stream's start.
inline std::string BytesOf(gStream *stream)
{
    std::string bytes;
    gStreamRewind(stream);
    char chunk[4096];
    uint64_t got;
    while ((got = gStreamRead(stream, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, got);
    return bytes;
}

// Most significant byte first, always four bytes: 14 becomes 00 00 00 0E.
inline std::string Big32(uint32_t value)
{
    return {(char)(value >> 24), (char)(value >> 16), (char)(value >> 8), (char)value};
}

#endif
