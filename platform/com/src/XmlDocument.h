// libxml2 documents read from package parts: parsed without network or
// entity substitution, walked by local names.
#pragma once
#include <libxml/tree.h>

#include <string>
#include <vector>

namespace qvcom {

class XmlDocument {
public:
  explicit XmlDocument(const std::string& text);
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  xmlDocPtr doc() const { return m_doc; }
  xmlNodePtr root() const;
  // The document written out again, with its declaration.
  bool serialize(std::string& out) const;

private:
  xmlDocPtr m_doc = nullptr;
};

bool isElement(xmlNodePtr node, const char* localName);
// The element children of node with the local name.
std::vector<xmlNodePtr> children(xmlNodePtr node, const char* localName);
xmlNodePtr firstChild(xmlNodePtr node, const char* localName);
// An attribute's value whatever its namespace; empty when missing.
std::string attribute(xmlNodePtr node, const char* name);
bool hasAttribute(xmlNodePtr node, const char* name);
std::string textContent(xmlNodePtr node);

}  // namespace qvcom
