// The server survives being killed at any moment of its commits and tag
// creations: a child runs the server and asks it for commits and tags,
// noting each acknowledged one, and is killed with SIGKILL; a fresh server
// on the same root must then hold every acknowledged write and write every
// reference again, also after a killed writer left a reference's lock file.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "../kill_loop.h"
#include "repository_support.h"
#include "zor/commit.h"

namespace {

const KillLoop kLoop = {12, 300};

class ServerCrash : public RepositoryTest {
protected:
    // The repository is made in a child, so that this process forks the
    // servers without running threads of its own.
    void SetUp() override
    {
        ServerTest::SetUp();
        journal_ = root() + "/journal";
        pid_t setup = fork();
        ASSERT_GE(setup, 0);
        if (setup == 0) {
            bool made = Start(Configuration()) &&
                        Exchange(port(), "POST", "/repos", "{\"query\":{\"owner\":\"ann\",\"name\":\"plan\"}}", kAdmin)
                                .status == 200 &&
                        !CommitFiles({{"first.txt", "1"}}).empty();
            Stop();
            _exit(made ? 0 : 1);
        }
        int status = 0;
        waitpid(setup, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::string Commit(const std::string &tree)
    {
        return "{\"query\":{\"author\":\"ann\",\"message\":\"m\",\"tree\":\"" + tree + "\",\"parent\":\"" + Head() +
               "\",\"update\":\"refs/heads/master\"}}";
    }

    std::string Tag(const std::string &name, const std::string &target)
    {
        return "{\"query\":{\"name\":\"" + name + "\",\"tagger\":\"ann\",\"message\":\"m\",\"target\":\"" + target +
               "\"}}";
    }

    // Notes an acknowledged write where a later check finds it.
    void Note(const std::string &line)
    {
        int fd = open(journal_.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0600);
        std::string text = line + "\n";
        (void)!::write(fd, text.data(), text.size());
        fsync(fd);
        close(fd);
    }

    // Runs in the child until it is killed: commits and tags, one step
    // each, every acknowledged one noted.
    void Work(int kill, int steps)
    {
        if (!Start(Configuration()))
            _exit(1);
        (void)!::write(steps, "r", 1);
        for (int i = 0;; ++i) {
            std::string tree = StoreTree({{"file.txt", std::to_string(kill) + "." + std::to_string(i)}});
            RawReply commit = Call("POST", "/commits", Commit(tree));
            if (commit.status == 200) {
                std::string id = Text(Body(commit).get(), L"data.id");
                Note("commit " + id);
                (void)!::write(steps, "c", 1);
                std::string name = "k" + std::to_string(kill) + "-" + std::to_string(i);
                if (Call("POST", "/tags", Tag(name, id)).status == 200) {
                    Note("tag " + name + " " + id);
                    (void)!::write(steps, "t", 1);
                }
            }
        }
    }

    // In a child of its own: a fresh server on the root holds every noted
    // write, and commits and tags again.
    bool Check(int round)
    {
        // What a writer killed inside a reference update leaves behind.
        std::ofstream(root() + "/repos/ann/plan/refs/heads/master.lock") << "0000";
        pid_t checker = fork();
        if (checker == 0) {
            bool fine = Start(Configuration());
            std::set<std::string> line;
            for (std::string head = Head(); fine && !head.empty();) {
                line.insert(head);
                Repository repository = Open();
                gOid id;
                gCommit *commit = gOidFromStr(&id, Widen(head).c_str()) ? gCommitByid(repository.get(), &id) : nullptr;
                const gOid *parent = commit ? gCommitParentId(commit) : nullptr;
                head = parent ? Narrow(gOidToStr(parent)) : "";
                gCommitFree(commit);
            }
            std::ifstream journal(journal_);
            for (std::string kind, name, id; fine && journal >> kind;) {
                if (kind == "commit" && journal >> id) {
                    fine = line.count(id) == 1;
                } else if (kind == "tag" && journal >> name >> id) {
                    Json tag = Body(Call("GET", "/tags/" + name));
                    fine = Text(tag.get(), L"data.target") == id;
                }
            }
            std::string tree = fine ? StoreTree({{"file.txt", "check " + std::to_string(round)}}) : "";
            RawReply commit = fine ? Call("POST", "/commits", Commit(tree)) : RawReply();
            fine = commit.status == 200 &&
                   Call("POST", "/tags", Tag("check" + std::to_string(round), Text(Body(commit).get(), L"data.id")))
                           .status == 200;
            Stop();
            _exit(fine ? 0 : 1);
        }
        int status = 0;
        waitpid(checker, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string journal_;
};

TEST_F(ServerCrash, KilledDuringCommitsAndTagsTheServerKeepsWhatItAcknowledged)
{
    int round = 0;
    int kills = KillAtRandomMoments(
        kLoop, 20261218, [this](int kill, int steps) { Work(kill, steps); }, [&] { return Check(round++); });
    EXPECT_EQ(kills, kLoop.kills);
    std::ifstream journal(journal_);
    std::string text((std::istreambuf_iterator<char>(journal)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("commit "), std::string::npos);
    EXPECT_NE(text.find("tag "), std::string::npos);
}

} // namespace
