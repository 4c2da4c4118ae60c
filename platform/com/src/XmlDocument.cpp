/*
 * Wraps a libxml2 tree and offers lookups by local name that accept a null node. A lookup that
 * finds nothing gives null or an empty result, so calls can be chained without a check at each
 * step.
 */
#include "XmlDocument.h"

#include <libxml/parser.h>

#include <climits>
#include <cstring>

namespace qvcom {

XmlDocument::XmlDocument(const std::string& text) {
  // The parser takes its length as an int. Text that is too long or malformed leaves m_doc null,
  // which root and serialize both handle.
  if (text.size() < INT_MAX)
    m_doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

// Frees the whole tree, so node pointers taken from it must not outlive this object.
XmlDocument::~XmlDocument() {
  if (m_doc)
    xmlFreeDoc(m_doc);
}

xmlNodePtr XmlDocument::root() const {
  return m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
}

bool XmlDocument::serialize(std::string& out) const {
  if (!m_doc)
    return false;
  xmlChar* buffer = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(m_doc, &buffer, &size, "UTF-8");
  if (!buffer)
    return false;
  // The buffer belongs to libxml2, so the bytes are copied out before it is released with xmlFree.
  out.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
  xmlFree(buffer);
  return true;
}

bool isElement(xmlNodePtr node, const char* localName) {
  // libxml2 keeps a prefix apart from the name, so x:row matches row as well.
  return node && node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), localName) == 0;
}

std::vector<xmlNodePtr> children(xmlNodePtr node, const char* localName) {
  std::vector<xmlNodePtr> out;
  for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next)
    if (isElement(child, localName))
      out.push_back(child);
  return out;
}

xmlNodePtr firstChild(xmlNodePtr node, const char* localName) {
  for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next)
    if (isElement(child, localName))
      return child;
  return nullptr;
}

std::string attribute(xmlNodePtr node, const char* name) {
  for (xmlAttrPtr attr = node ? node->properties : nullptr; attr; attr = attr->next) {
    if (std::strcmp(reinterpret_cast<const char*>(attr->name), name) != 0)
      continue;
    // The last argument asks for entity references to be replaced by their text. The result is a
    // fresh allocation, null for an empty value.
    xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
  }
  return std::string();
}

// Tells an empty attribute from a missing one, which attribute cannot.
bool hasAttribute(xmlNodePtr node, const char* name) {
  for (xmlAttrPtr attr = node ? node->properties : nullptr; attr; attr = attr->next)
    if (std::strcmp(reinterpret_cast<const char*>(attr->name), name) == 0)
      return true;
  return false;
}

std::string textContent(xmlNodePtr node) {
  // Gathers the text of all descendants, not just of direct text children.
  xmlChar* value = node ? xmlNodeGetContent(node) : nullptr;
  std::string out = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return out;
}

}  // namespace qvcom
