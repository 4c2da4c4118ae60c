/*
 * Turns placeholder paths into folder paths and back, and builds the exact path specs that
 * commands pass down. For a folder the two conversions undo each other: "docs/.gitkeep" strips to
 * "docs/", and "docs/" becomes "docs/.gitkeep" again.
 */
#include "commands/gitkeep.h"

#include <vector>

#include "zor/strings.h"

const wchar_t kGitkeep[] = L".gitkeep";

namespace {

const size_t kGitkeepLength = sizeof(kGitkeep) / sizeof(kGitkeep[0]) - 1;

} // namespace

bool xGitkeepEndsWith(const std::wstring &path)
{
    // The size test comes first: on a shorter path the pointer would land before the start of the
    // string.
    return path.size() >= kGitkeepLength && gStrcasesameW(path.c_str() + path.size() - kGitkeepLength, kGitkeep);
}

std::wstring xGitkeepStrip(const wchar_t *path)
{
    std::wstring text = path ? path : L"";
    if (xGitkeepEndsWith(text))
        text.resize(text.size() - kGitkeepLength);
    return text;
}

std::wstring xGitkeepPlaceholder(const wchar_t *path)
{
    std::wstring text = path ? path : L"";
    if (!text.empty() && text.back() == L'/')
        text += kGitkeep;
    return text;
}

gPathSpec *xCommandExactSpec(size_t count, const wchar_t *const *paths, bool placeholders, gNotify *notify)
{
    std::vector<std::wstring> owned;
    std::vector<const wchar_t *> given;
    if (!paths)
        count = 0;
    // The pointers in given lead into the strings of owned. Growth of the vector would move those
    // strings and could leave earlier pointers dangling, so room for count strings is taken first.
    owned.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (placeholders && paths[i]) {
            owned.push_back(xGitkeepPlaceholder(paths[i]));
            given.push_back(owned.back().c_str());
        } else {
            given.push_back(paths[i]);
        }
    }
    gPathSpec *spec = gPathSpecNewMulti(count, given.data(), gPathSpecExactPath);
    if (spec && notify && !gPathSpecSetNotify(spec, notify)) {
        gPathSpecFree(spec);
        return nullptr;
    }
    return spec;
}
