// A running server with the repository ann/plan made by the administrator,
// users with the usual rights on it, and helpers that fill the repository
// directly and read the JSON of replies.
#ifndef ZOR_TESTS_REPOSITORY_SUPPORT_H
#define ZOR_TESTS_REPOSITORY_SUPPORT_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server_support.h"
#include "zor/json.h"
#include "zor/repository.h"
#include "zor/rights.h"

struct JsonFreer {
    void operator()(gJson *json) const;
};
using Json = std::unique_ptr<gJson, JsonFreer>;

struct RepositoryFreer {
    void operator()(gRepository *repository) const;
};
using Repository = std::unique_ptr<gRepository, RepositoryFreer>;

// Members of a JSON value; "<none>" and -1 when missing.
std::string Text(const gJson *json, const wchar_t *path);
int64_t Number(const gJson *json, const wchar_t *path);
size_t Count(const gJson *json, const wchar_t *path);

// The users of the fixture besides the administrator: "reader" may read
// the whole repository, "writer" may also write it, "nobody" has a login
// and no role. None of them is a power user.
extern const char kUserCode[];
extern const std::string kReader;
extern const std::string kWriter;
extern const std::string kNobody;
// A login that names a user with a wrong code.
extern const std::string kWrongCode;

// The files below the folder with their sizes and a hash of their bytes,
// one line each in path order: equal texts mean an unchanged folder.
std::string FolderState(const std::string &folder);

// What a working copy would send of objects the server lacks: they are made
// in a repository of their own beside the server's root.
class Elsewhere {
public:
    explicit Elsewhere(const std::string &folder);
    // The id of a blob of that content, made there.
    std::string Blob(const std::string &content);
    // The octet form of one object made there.
    std::string Octets(const std::string &id);
    // The framed pack octets of exactly these objects made there.
    std::string Pack(const std::vector<std::string> &ids);
    gRepository *repository() const { return repository_.get(); }

private:
    Repository repository_;
};

class RepositoryTest : public ServerTest {
protected:
    void SetUp() override;

    // A request on the repository's path ("/repos/ann/plan" + path), with
    // the administrator's login unless other header lines are given.
    RawReply Call(const std::string &method, const std::string &path, const std::string &body = "",
                  const std::string &headers = kAdmin);
    // The reply's body as JSON.
    static Json Body(const RawReply &reply);
    // The status of a call and its error message ("" for a success).
    std::pair<int, std::string> Answer(const std::string &method, const std::string &path, const std::string &body = "",
                                       const std::string &headers = kAdmin);

    // The repository, opened in the test's thread.
    Repository Open() const;
    // The rights table of the running server.
    gAuthService *Rights() const;
    // Stores a tree of exactly these files (path -> content); its id.
    std::string StoreTree(const std::map<std::string, std::string> &files);
    // Commits a tree of exactly these files (path -> content) on the
    // reference, after the commit it points to; the new commit's id.
    std::string CommitFiles(const std::map<std::string, std::string> &files,
                            const std::string &reference = "refs/heads/master", const std::string &message = "m");
    // The id of a stored blob of that content.
    std::string StoreBlob(const std::string &content);
    // The id of the commit the reference points to, and of its tree.
    std::string Head(const std::string &reference = "refs/heads/master");
    std::string HeadTree(const std::string &reference = "refs/heads/master");
};

#endif
