// The fault walk: an operation run again and again on a fresh copy of one
// working copy, with the first, second, third ... counted call failing,
// until a run passes without a failure. After every failed run the working
// copy must be as before or as the operation leaves it, and so after the
// cleanup that follows, which must leave git's fsck clean.
#ifndef ZOR_TESTS_FAULTS_WALK_H
#define ZOR_TESTS_FAULTS_WALK_H

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "zor/repository.h"

// A working copy as a user and git see it, independent of when its commits
// were made and of the random names of trash slots: working files, index
// entries, references (commits described by tree, message and parents),
// configuration, table records, trashed items and lock files left behind.
// A bare repository has the same parts but working files and index.
struct WorkState {
    std::map<std::string, std::string> parts;

    bool operator==(const WorkState &other) const { return parts == other.parts; }
    // The parts that differ, for a failure message.
    std::string differences(const WorkState &other) const;
};

WorkState xCaptureState(const std::string &folder);

// True when git's fsck finds the repository whole; its complaint otherwise.
bool xFsckClean(const std::string &folder, std::string &complaint);

// git's fsck asked once per content: repositories left with what one found
// whole already (its logs, the library's own folders and lock files aside)
// pass without asking again.
class FsckOnce {
public:
    bool clean(const std::string &folder, std::string &complaint);

private:
    std::set<size_t> clean_;
};

struct WalkReport {
    uint64_t filePoints = 0;       // file calls failed in turn
    uint64_t fileStride = 1;       // every how many file calls one failed
    uint64_t allocationPoints = 0; // allocations failed in turn
    uint64_t allocationStride = 1; // every how many allocations one failed
    uint64_t successes = 0;        // failed calls that the operation survived
    std::vector<std::string> findings;
};

using Operation = std::function<bool(gRepository *repository)>;

// A store beside the folders that an operation changes (a server's rights
// data): put back before every run, with the switch off, and captured as
// its users see it.
struct WalkStore {
    std::function<void()> restore;
    std::function<WorkState()> capture;
};

// Whether what a run left in its folder is acceptable: empty when it is,
// else what is wrong. done tells whether the operation reported success.
using Judge = std::function<std::string(const std::string &folder, bool done)>;

// Walks the operation over copies of the template folder: the file calls
// in turn (with EIO and ENOSPC alternately), then the allocations, every
// one of them or evenly spread up to each cap. After each failed run the
// judge must accept the folder, and again after the cleanup when locks
// were left; the cleanup must leave none, and git's fsck must pass.
// Companion folders (a server's repositories that the operation talks to)
// are copied afresh to "<companion>.run" for every run as well, and the
// stores put back.
WalkReport xWalkJudged(const std::string &templateFolder, const Operation &operation, uint64_t allocationCap,
                       const Judge &judge, const std::vector<std::string> &companions = {},
                       uint64_t fileCap = UINT64_MAX, const std::vector<WalkStore> &stores = {});

// The walk judged by the working copy's state: as before the operation or
// as the operation leaves it when nothing fails. Each companion's
// repositories must be so too (each end on its own: a server may keep what
// a client then failed to note; each drawing table may be as completed
// while the rest is as before: rows sent ahead of a commit that failed),
// success means completed everywhere, and git's fsck must find each
// companion repository whole. Each store must be as before or as completed
// as a whole, on its own.
WalkReport xWalk(const std::string &templateFolder, const Operation &operation, uint64_t allocationCap,
                 const std::vector<std::string> &companions = {}, uint64_t fileCap = UINT64_MAX,
                 const std::vector<WalkStore> &stores = {});

// Whether a working copy left by a run is sound once recovered: the
// cleanup, run when lock files are left, must leave none, and git's fsck
// must pass; empty when it is, else what is wrong.
std::string xRecoversWhole(const std::string &folder, FsckOnce &fsck);

// Tells what the walk reached and fails the running test on each finding.
void xExpectWalkSound(const std::string &name, const WalkReport &report);

// Every repository below a folder, bare or not, by its relative path; other
// files count by their content.
WorkState xCaptureRepositories(const std::string &folder);

// The folder a run works in for a template or companion folder.
std::string xRunFolderOf(const std::string &templateFolder);

#endif
