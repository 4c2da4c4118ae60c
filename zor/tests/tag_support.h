// A repository with one commit for the tag tests to tag.
#ifndef ZOR_TESTS_TAG_SUPPORT_H
#define ZOR_TESTS_TAG_SUPPORT_H

#include "workcopy.h"
#include "zor/commit.h"
#include "zor/tag.h"

class Tagged : public WorkCopy {
protected:
    void SetUp() override
    {
        WorkCopy::SetUp();
        write("a.txt", "a");
        stage("a.txt");
        git_oid id = commitStaged("first");
        head = gCommitByid(repository, (const gOid *)&id);
        ASSERT_NE(head, nullptr);
    }
    void TearDown() override
    {
        gCommitFree(head);
        WorkCopy::TearDown();
    }

    // Tags HEAD's commit with the tagger time in seconds.
    gTag *create(const wchar_t *name, int64_t seconds, bool force = false, const wchar_t *message = L"note")
    {
        gTime when = gTimeMake(seconds, 0);
        return gTagCreate(repository, name, head, L"tagger", message, &when, force);
    }

    gCommit *head = nullptr;
};

#endif
