// The host's service registry (CTvSystem::serviceRegistry) and the services
// it holds. "CTvSlide" draws slides: here it records what it is asked to
// draw and draws nothing.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Export.h"
#include "win/Gdi.h"

class QVHOST_API CTvService {
public:
  virtual ~CTvService() = default;
};

class QVHOST_API CTvSlide : public CTvService {
public:
  // rect: x, y, width and height in the context's pixels.
  virtual void drawLibrarySlide(const wchar_t* library, const wchar_t* slide, HDC dc, const int* rect);
  virtual void drawSlideFile(const wchar_t* path, HDC dc, const int* rect);

  struct Drawn {
    std::wstring library;  // empty for a slide file
    std::wstring slide;    // the slide's name, or the slide file's path
    int rect[4];
  };
  std::vector<Drawn> drawn;
};

class OdDbMLeader;

// The content editor of multileaders, published by the multileader module:
// the host hands it a multileader open for write; 1 when the content was
// edited (or needs no editing), 0 otherwise. The multileader stays open.
class QVHOST_API CTvContentEditInteractive : public CTvService {
public:
  virtual int editContent(OdDbMLeader* leader) = 0;
};

class QVHOST_API CTvServiceRegistry {
public:
  // Null when no service has the name.
  CTvService* lookup(const wchar_t* name) const;
  // Replaces a service of that name; null removes it.
  void add(const std::wstring& name, std::shared_ptr<CTvService> service);

private:
  std::map<std::wstring, std::shared_ptr<CTvService>> m_services;
};
