// The checks of an object's content before the server stores it.
#include "objects/objectcheck.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "common/failure.h"
#include "zor/error.h"

namespace {

const wchar_t kSource[] = L"objects/objectcheck";
const unsigned kModeTree = 040000;
// The mode of a link to a commit of another repository, which is why xTreeChecked does not ask for
// its object.
const unsigned kModeLink = 0160000;

// Returns false in every case, so a check can refuse and leave in one statement. With "a malformed
// id" and "object" the text is "a malformed id: object"; an empty second part also drops the
// colon.
bool xRefused(const char *why, const std::string &what = std::string())
{
    gRaiseInvalidArgs(L"%hs%hs%hs", why, what.empty() ? "" : ": ", what.c_str());
    X_LOG_FAILURE(kSource);
    return false;
}

std::string xLower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// ".git" as a file system may read the name: in any case, with the dots and
// spaces that one file system drops from a name's end, or as its short name.
bool xNamesGitFolder(const std::string &name)
{
    std::string lower = xLower(name);
    // For ".GIT. ." the lowered name is ".git. .", its last character that is neither dot nor
    // space is the "t" at index 4, and the first five characters leave ".git". A name of nothing
    // but dots and spaces is trimmed to an empty text.
    size_t end = lower.find_last_not_of(". ");
    std::string trimmed = end == std::string::npos ? std::string() : lower.substr(0, end + 1);
    return trimmed == ".git" || lower == ".git" || lower == "git~1";
}

bool xPresentHex(const std::string &hex, const xObjectPresent &present, const char *what)
{
    git_oid id;
    // The length is tested as well because git_oid_fromstrn accepts fewer digits and fills the
    // rest with zeros, which would turn a short id into a different, complete one.
    if (hex.size() != GIT_OID_HEXSZ || git_oid_fromstrn(&id, hex.data(), hex.size()) < 0)
        return xRefused("a malformed id", what);
    if (!present(id))
        return xRefused("names an object that is not there", hex);
    return true;
}

struct xEntry {
    std::string name;
    unsigned mode;
};

// git's order of tree entries: names compared bytewise, a tree's name as if
// it ended in "/".
int xCompareEntries(const xEntry &a, const xEntry &b)
{
    size_t common = std::min(a.name.size(), b.name.size());
    int cmp = std::memcmp(a.name.data(), b.name.data(), common);
    if (cmp != 0)
        return cmp;
    // Past the common part a name goes on with its own next byte, or with "/" for a tree and a
    // zero byte for anything else. So the file "foo.c" sorts before the tree "foo", as "." is 46
    // and "/" is 47, yet after a file "foo".
    unsigned char ca = a.name.size() > common ? a.name[common] : (a.mode == kModeTree ? '/' : '\0');
    unsigned char cb = b.name.size() > common ? b.name[common] : (b.mode == kModeTree ? '/' : '\0');
    return ca < cb ? -1 : ca > cb ? 1 : 0;
}

// Walks entries that follow each other without a separator: the mode in octal digits, a space, the
// name, a zero byte and the raw id. Each step finds its bounds before it reads, and the first
// entry that breaks a rule ends the walk.
bool xTreeChecked(const char *data, size_t size, const xObjectPresent &present)
{
    static const char *const kModes[] = {"40000", "100644", "100755", "120000", "160000"};
    std::vector<xEntry> entries;
    for (size_t at = 0; at < size;) {
        const char *space = static_cast<const char *>(std::memchr(data + at, ' ', size - at));
        // The search starts at the space, so a zero byte inside the mode cannot pass for the end
        // of the name. Without a space there is no end either, and the one test below covers both.
        const char *nul = space ? static_cast<const char *>(std::memchr(space, '\0', size - (space - data))) : nullptr;
        if (!nul || static_cast<size_t>(nul - data) + 1 + GIT_OID_RAWSZ > size)
            return xRefused("a malformed tree entry");
        std::string modeText(data + at, space);
        xEntry entry{std::string(space + 1, nul), 0};
        bool known = false;
        // Compared as text, not as a number: "040000" has the value of a tree's mode but is
        // refused for its leading zero.
        for (const char *mode : kModes)
            known = known || modeText == mode;
        if (!known)
            return xRefused("a tree entry of an unknown mode", modeText);
        // Cannot throw, since the text is one of the five known modes by now; it is read in base 8
        // to match the octal constants above.
        entry.mode = static_cast<unsigned>(std::stoul(modeText, nullptr, 8));
        if (entry.name.empty() || entry.name == "." || entry.name == ".." || xNamesGitFolder(entry.name) ||
            entry.name.find('/') != std::string::npos)
            return xRefused("a tree entry that git refuses", entry.name);
        git_oid id;
        git_oid_fromraw(&id, reinterpret_cast<const unsigned char *>(nul + 1));
        if (git_oid_is_zero(&id))
            return xRefused("a tree entry with a null id", entry.name);
        if (entry.mode != kModeLink && !present(id))
            return xRefused("names an object that is not there", entry.name);
        if (!entries.empty()) {
            const xEntry &last = entries.back();
            // Asked before the order, because a file and a tree of the same name do not compare as
            // equal: one continues with a zero byte, the other with "/".
            if (last.name == entry.name)
                return xRefused("a tree entry given twice", entry.name);
            if (xCompareEntries(last, entry) > 0)
                return xRefused("tree entries out of order", entry.name);
        }
        entries.push_back(entry);
        // Steps over the zero byte and the 20 id bytes: an entry "100644 a" at offset 0 has its
        // zero byte at 8, so the next one starts at 29. The id has to be skipped by length because
        // it may hold zero bytes itself.
        at = static_cast<size_t>(nul - data) + 1 + GIT_OID_RAWSZ;
    }
    return true;
}

// "name <mail> seconds +hhmm", as git's consistency check wants a person.
bool xPersonChecked(const std::string &line)
{
    // Wants a name that is not empty and does not end in a space, and seconds without leading
    // zeros: "A B <a@b> 0 +0000" passes, while "007" as the seconds does not. Static, so that the
    // pattern is compiled only once.
    static const std::regex kPerson("[^<>\\n]*[^<>\\n ] <[^<>\\n]*> (0|[1-9][0-9]*) [+-][0-9]{4}");
    return std::regex_match(line, kPerson) || xRefused("a malformed person line", line);
}

// The header lines of a commit or tag, up to the blank line before the
// message; continuation lines (beginning with a space) are skipped.
std::vector<std::string> xHeaderLines(const char *data, size_t size)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < size;) {
        const char *newline = static_cast<const char *>(std::memchr(data + at, '\n', size - at));
        // A last line without a newline ends with the content; the step to end + 1 then ends the
        // loop.
        size_t end = newline ? static_cast<size_t>(newline - data) : size;
        if (end == at)
            break;
        // Signatures and embedded tags continue over such lines, so skipping them keeps a "tagger"
        // inside an embedded tag from being taken for a header of this object.
        if (data[at] != ' ')
            lines.emplace_back(data + at, end - at);
        at = end + 1;
    }
    return lines;
}

// The key must be followed by a space, so "tag" does not match a "tagger" line and xTagChecked can
// ask for it first. An empty result stands for another key as well as for a key without a value.
std::string xValueOf(const std::string &line, const char *key)
{
    size_t length = std::strlen(key);
    return line.compare(0, length, key) == 0 && line.size() > length && line[length] == ' ' ? line.substr(length + 1)
                                                                                             : std::string();
}

// Each parent line is checked, so a merge needs all its parents present. Lines with other keys,
// such as an encoding, pass unexamined.
bool xCommitChecked(const char *data, size_t size, const xObjectPresent &present)
{
    for (const std::string &line : xHeaderLines(data, size)) {
        std::string value;
        if (!(value = xValueOf(line, "tree")).empty() || !(value = xValueOf(line, "parent")).empty()) {
            if (!xPresentHex(value, present, line.c_str()))
                return false;
        } else if (!(value = xValueOf(line, "author")).empty() || !(value = xValueOf(line, "committer")).empty()) {
            if (!xPersonChecked(value))
                return false;
        }
    }
    return true;
}

bool xTagChecked(const char *data, size_t size, const xObjectPresent &present)
{
    for (const std::string &line : xHeaderLines(data, size)) {
        std::string value;
        if (!(value = xValueOf(line, "object")).empty()) {
            if (!xPresentHex(value, present, "object"))
                return false;
        } else if (!(value = xValueOf(line, "tag")).empty()) {
            int valid = 0;
            // libgit2 judges full reference names, so the tag "v1" is tested as "refs/tags/v1"; a
            // name such as "a..b" fails.
            std::string name = "refs/tags/" + value;
            if (git_reference_name_is_valid(&valid, name.c_str()) < 0 || !valid)
                return xRefused("a tag name that is no reference name", value);
        } else if (!(value = xValueOf(line, "tagger")).empty()) {
            if (!xPersonChecked(value))
                return false;
        }
    }
    return true;
}

} // namespace

bool xObjectContentChecked(git_object_t type, const char *data, size_t size, const xObjectPresent &present)
{
    if (type == GIT_OBJECT_BLOB)
        return true;
    int valid = 0;
    // Parsing comes before the checks by type and settles the basic form; whether the named
    // objects exist is beyond it and is left to those checks. A blob has returned already, as any
    // bytes make a valid one.
    if (git_object_rawcontent_is_valid(&valid, data, size, type) < 0 || !valid) {
        const git_error *error = git_error_last();
        return xRefused("content that does not parse", error && error->message ? error->message : "");
    }
    switch (type) {
    case GIT_OBJECT_TREE:
        return xTreeChecked(data, size, present);
    case GIT_OBJECT_COMMIT:
        return xCommitChecked(data, size, present);
    case GIT_OBJECT_TAG:
        return xTagChecked(data, size, present);
    default:
        return xRefused("an object of no known type");
    }
}
