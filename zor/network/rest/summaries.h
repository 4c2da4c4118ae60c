// What the read routes keep between requests so that an answer costs the
// same however much the service holds: the repositories of each owner's
// folder, and the history lists of each repository. Everything kept is
// checked against what it was made from before it is used, and the server's
// own changes drop what they touch.
#ifndef ZOR_NETWORK_REST_SUMMARIES_H
#define ZOR_NETWORK_REST_SUMMARIES_H

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "network/rest/rest.h"

// A repository of an owner's folder: its name and id.
using xRepositoryEntry = std::pair<std::wstring, std::wstring>;

// The repositories of the owner's folder, read again only when the folder
// changed since (its modification time) or the server dropped them; read
// makes them. False when the folder cannot be read.
bool xOwnerRepositories(const wchar_t *folder, std::vector<xRepositoryEntry> &out,
                        const std::function<bool(std::vector<xRepositoryEntry> &)> &read);
// Forgets what is kept of the owner's folder and of every repository in it.
void xForgetOwner(const wchar_t *folder);

// The reply of a history list kept for the repository folder under the key
// (which names the commit the list starts from and the query), made anew
// from the kept bytes; NULL when none is kept.
gHttpResponse *xKeptHistory(const wchar_t *repository, const std::wstring &key);
// Keeps the bytes of the reply's JSON body; the reply is left as it was.
void xKeepHistory(const wchar_t *repository, const std::wstring &key, gHttpResponse *reply);

#endif
