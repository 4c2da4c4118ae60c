// Path arithmetic: building, splitting and normalising paths held in fixed
// buffers. Nothing here touches the file system.
#include "system/path.h"

#include <cerrno>
#include <cwctype>
#include <vector>
#include "common/failure.h"
#include "common/utf8.h"
#include "zor/error.h"
#include "zor/memory.h"

namespace {

// Treats paths purely as text: a source is copied into a std::wstring, reworked there and written
// out by xPathStore, so source and destination may be the same buffer. Both slash kinds separate
// components on input. Functions that return xPathStore's result report a cut text as false.
// xPathLexical does the normalising on which the absolute, relative and comparing functions build.
const wchar_t kSource[] = L"system/path";

size_t xLastSeparator(const std::wstring &path)
{
    // Counting one above the index lets the unsigned loop stop at the first character without
    // wrapping.
    for (size_t i = path.size(); i > 0; --i) {
        if (xIsPathSeparator(path[i - 1]))
            return i - 1;
    }
    return std::wstring::npos;
}

// Position of the extension's dot, or npos: the last "." after the last
// separator.
size_t xExtensionDot(const std::wstring &path)
{
    size_t dot = path.rfind(L'.');
    size_t separator = xLastSeparator(path);
    // In "v1.2/readme" the dot belongs to a folder, so there is no extension.
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator))
        return std::wstring::npos;
    return dot;
}

// Repeated, leading and trailing separators yield no component: "//a///b/" gives "a" and "b". A
// caller that cares about the root or a trailing slash has to note it beforehand.
std::vector<std::wstring> xPathComponents(const std::wstring &path)
{
    std::vector<std::wstring> components;
    std::wstring current;
    for (wchar_t c : path) {
        if (xIsPathSeparator(c)) {
            if (!current.empty())
                components.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        components.push_back(current);
    return components;
}

} // namespace

bool xIsPathSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

bool xPathStore(wchar_t *dst, const std::wstring &text, size_t size)
{
    // The size includes the terminator and must be at least 1. With size 4, "abc" fits, while
    // "abcd" is stored as "abc" and returns false.
    size_t n = text.size() < size ? text.size() : size - 1;
    text.copy(dst, n);
    dst[n] = L'\0';
    return n == text.size();
}

std::wstring xPathSlashed(const wchar_t *path)
{
    std::wstring text(path);
    for (wchar_t &c : text) {
        if (c == L'\\')
            c = L'/';
    }
    return text;
}

// Resolves "." and ".." by text alone, so "link/.." becomes "." wherever the link leads.
// "/a/./b/../c/" becomes "/a/c/", keeping its trailing slash.
std::wstring xPathLexical(const std::wstring &path)
{
    bool absolute = !path.empty() && xIsPathSeparator(path[0]);
    bool trailing = path.size() > 1 && xIsPathSeparator(path.back());
    std::vector<std::wstring> kept;
    for (const std::wstring &component : xPathComponents(path)) {
        if (component == L".")
            continue;
        if (component == L"..") {
            // A ".." removes the name before it but not an earlier "..", so "../../x" stays whole.
            // Above the root it is dropped: "/../x" is "/x".
            if (!kept.empty() && kept.back() != L"..")
                kept.pop_back();
            else if (!absolute)
                kept.push_back(component);
            continue;
        }
        kept.push_back(component);
    }
    std::wstring result = absolute ? L"/" : L"";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += L'/';
        result += kept[i];
    }
    // Only a relative path can end up empty, as "a/.." does.
    if (result.empty())
        return L".";
    if (trailing && !kept.empty())
        result += L'/';
    return result;
}

std::wstring xPathTrimmed(const std::wstring &path)
{
    size_t end = path.size();
    while (end > 1 && xIsPathSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

// A failed conversion gives empty text, the same as an empty path.
std::string xPathNarrow(const wchar_t *path)
{
    char *narrow = gStrduptoutf8(path);
    if (!narrow)
        return std::string();
    std::string text(narrow);
    gFree(narrow);
    return text;
}

std::wstring xPathWide(const char *path)
{
    wchar_t *wide = gStrdupfromutf8(path);
    if (!wide)
        return std::wstring();
    std::wstring text(wide);
    gFree(wide);
    return text;
}

bool gPathCopy(wchar_t *dst, const wchar_t *src)
{
    if (!dst || !src)
        return false;
    xPathStore(dst, xPathSlashed(src));
    return true;
}

bool gPathReplaceSlash(wchar_t *dst, const wchar_t *src)
{
    if (!dst || !src)
        return false;
    std::wstring text(src);
    for (wchar_t &c : text) {
        if (c == L'/')
            c = L'\\';
    }
    xPathStore(dst, text);
    return true;
}

bool gPathReplaceBackslash(wchar_t *dst, const wchar_t *src)
{
    return gPathCopy(dst, src);
}

bool gPathAppend(wchar_t *path, const wchar_t *component)
{
    if (!path || !component)
        return false;
    // A component is always joined below the path, even when it starts with a slash: "/a" with
    // "/b" is "/a/b". One made only of separators leaves the path untouched.
    while (xIsPathSeparator(*component))
        ++component;
    if (!*component)
        return true;
    // The root "/" survives: "/" with "a" is "/a", not "a".
    std::wstring result = xPathTrimmed(path);
    // An empty path gets no separator, or a relative component would turn absolute.
    if (!result.empty() && !(result.size() == 1 && xIsPathSeparator(result[0])))
        result += L'/';
    result += component;
    xPathStore(path, result);
    for (wchar_t *c = path; *c; ++c) {
        if (*c == L'\\')
            *c = L'/';
    }
    return true;
}

bool gPathBuild(wchar_t *dst, const wchar_t *base, ...)
{
    if (!dst || !base)
        return X_INVALID_ARGS(kSource);
    gPathCopy(dst, base);
    va_list args;
    va_start(args, base);
    // The argument list must end with a null wchar_t pointer. Since dst is rewritten at each step,
    // no component may point into it.
    for (const wchar_t *component = va_arg(args, const wchar_t *); component;
         component = va_arg(args, const wchar_t *))
        gPathAppend(dst, component);
    va_end(args);
    return true;
}

bool gPathCanonicalized(wchar_t *dst, const wchar_t *src)
{
    if (!dst || !src)
        return false;
    return xPathStore(dst, xPathLexical(src));
}

// An absolute path is still joined below a given base, so callers test gPathIsAbsolute first, as
// gPathSetAppData does. The path ".." with base "/opt/zor/bin" gives "/opt/zor".
bool gPathMakeAbsolute(wchar_t *dst, const wchar_t *path, const wchar_t *base)
{
    if (!dst || !path)
        return X_INVALID_ARGS(kSource);
    // Without a base an absolute path keeps its root.
    wchar_t joined[G_PATH_MAX];
    gPathCopy(joined, base ? base : path);
    if (base)
        gPathAppend(joined, path);
    return xPathStore(dst, xPathLexical(xPathTrimmed(joined)));
}

bool gPathMakeRelative(wchar_t *dst, const wchar_t *target, const wchar_t *base)
{
    if (!dst || !target)
        return X_INVALID_ARGS(kSource);
    // No relative route links an absolute path with a relative one.
    if (!base || gPathIsAbsolute(target) != gPathIsAbsolute(base))
        return false;
    std::vector<std::wstring> to = xPathComponents(xPathLexical(target));
    std::vector<std::wstring> from = xPathComponents(xPathLexical(base));
    size_t common = 0;
    while (common < to.size() && common < from.size() && to[common] == from[common])
        ++common;
    // Absolute paths at least share the root, so "/a" seen from "/b" is "../a". Relative ones
    // without a common first component have no known meeting point.
    if (common == 0 && !gPathIsAbsolute(target))
        return false;
    std::wstring result;
    if (common == from.size()) {
        result = L".";
    } else {
        // Each base component beyond the common part costs one "..": from "/a/d/e" to "/a/b/c" it
        // is "../../b/c". From "/a" to "/a/b" it is "./b".
        for (size_t i = common; i < from.size(); ++i)
            result += i == common ? L".." : L"/..";
    }
    for (size_t i = common; i < to.size(); ++i)
        result += L"/" + to[i];
    return xPathStore(dst, result);
}

// A trailing slash leaves an empty name: "/a/b/" gives "", where gPathFindName would find "b/".
bool gPathRemoveDir(wchar_t *dst, const wchar_t *path)
{
    if (!dst || !path)
        return false;
    std::wstring text = xPathSlashed(path);
    size_t separator = xLastSeparator(text);
    xPathStore(dst, separator == std::wstring::npos ? text : text.substr(separator + 1));
    return true;
}

bool gPathRemoveName(wchar_t *dst, const wchar_t *path)
{
    if (!dst || !path)
        return false;
    std::wstring text = xPathSlashed(path);
    size_t separator = xLastSeparator(text);
    // A path that ends in a separator already names a folder and stays unchanged, as does a bare
    // name.
    if (separator != std::wstring::npos && separator + 1 < text.size())
        // The root stays: the folder of "/a" is "/".
        text.erase(separator == 0 ? 1 : separator);
    xPathStore(dst, text);
    return true;
}

// False means that no separator was left to cut at, which can end a loop that climbs upwards.
// Unlike gPathRemoveName this turns "/a" into empty text, and "/a/b/" loses only its last slash.
bool gPathRemoveLast(wchar_t *dst, const wchar_t *path)
{
    if (!dst || !path)
        return false;
    std::wstring text = xPathSlashed(path);
    size_t separator = xLastSeparator(text);
    if (separator != std::wstring::npos)
        text.erase(separator);
    xPathStore(dst, text);
    return separator != std::wstring::npos;
}

bool gPathRemoveExt(wchar_t *dst, const wchar_t *path)
{
    if (!dst || !path)
        return false;
    std::wstring text = xPathSlashed(path);
    size_t dot = xExtensionDot(text);
    // A text whose last dot is its first character, such as ".profile", is kept whole.
    bool hidden = dot == 0;
    if (dot != std::wstring::npos && !hidden)
        text.erase(dot);
    xPathStore(dst, text);
    return true;
}

bool gPathRenameExt(wchar_t *dst, const wchar_t *path, const wchar_t *extension)
{
    if (!dst || !path || !extension)
        return false;
    std::wstring text = xPathSlashed(path);
    size_t dot = xExtensionDot(text);
    if (dot != std::wstring::npos)
        text.erase(dot);
    text += extension;
    // Checked before storing, so dst keeps its old content when the new name is too long. The
    // extension brings its own dot.
    if (text.size() >= G_PATH_MAX)
        return false;
    return xPathStore(dst, text);
}

bool gPathAppendExt(wchar_t *dst, const wchar_t *path, const wchar_t *text)
{
    if (!dst || !path || !text)
        return false;
    std::wstring result = xPathSlashed(path);
    // The longest accepted result has G_PATH_MAX - 3 characters. Beyond that dst receives the path
    // without the added text instead of a cut-off extension.
    if (result.size() + wcslen(text) >= G_PATH_MAX - 2) {
        xPathStore(dst, result);
        gRaiseStdErr(ENAMETOOLONG, NULL);
        xLogFailure(kSource, __LINE__, gLogStd);
        return false;
    }
    return xPathStore(dst, result + text);
}

wchar_t *gPathFindName(const wchar_t *path)
{
    if (!path)
        return NULL;
    std::wstring text = xPathTrimmed(path);
    size_t separator = xLastSeparator(text);
    if (separator == std::wstring::npos || text.size() == 1)
        return const_cast<wchar_t *>(path);
    // Trimming only shortens the end, so the index also holds in the caller's buffer. The result
    // points into that buffer and includes any trailing slash.
    return const_cast<wchar_t *>(path + separator + 1);
}

wchar_t *gPathFindExt(const wchar_t *path)
{
    if (!path)
        return NULL;
    size_t dot = xExtensionDot(path);
    // Points at the dot itself within the caller's text: ".txt" for "a.txt".
    return dot == std::wstring::npos ? NULL : const_cast<wchar_t *>(path + dot);
}

bool gPathIsAbsolute(const wchar_t *path)
{
    return path && xIsPathSeparator(path[0]);
}

// Empty text counts as relative, while NULL is neither relative nor absolute.
bool gPathIsRelative(const wchar_t *path)
{
    return path && !xIsPathSeparator(path[0]);
}

bool gPathIsSame(const wchar_t *a, const wchar_t *b)
{
    if (!a || !b)
        return false;
    // Trimming follows the normalising because xPathLexical keeps a trailing slash. Case is
    // ignored, unlike in gPathMakeRelative, so "/A/b/" equals "/a/./B".
    std::wstring left = xPathTrimmed(xPathLexical(a));
    std::wstring right = xPathTrimmed(xPathLexical(b));
    return wcscasecmp(left.c_str(), right.c_str()) == 0;
}
