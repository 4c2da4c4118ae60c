// What the command facade's listings report, kept for comparison.
#ifndef ZOR_TESTS_COMMAND_ENTRIES_H
#define ZOR_TESTS_COMMAND_ENTRIES_H

#include <string>
#include <tuple>
#include <vector>

using Entry = std::tuple<int, std::wstring, std::wstring>; // status, old path, path
using Entries = std::vector<Entry>;

// A listing callback that appends to the Entries it is given.
inline bool record(int32_t status, const wchar_t *oldPath, const wchar_t *path, void *user)
{
    static_cast<Entries *>(user)->emplace_back(status, oldPath, path);
    return true;
}

#endif
