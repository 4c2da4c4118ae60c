/*
 * Builds a polyface mesh from typed vertices and faces. execute() first collects the vertices,
 * then the layer names, then the faces, since a face refers to vertices by number and its layer is
 * checked against the collected names. A chosen layer or colour is kept in the command object and
 * applies to the faces that follow until it is changed. The mesh is posted only when Enter is
 * pressed at the start of a face; any other ending deletes it.
 */
#include "meshes/pface/PFaceCmd.h"

#include <cstdlib>
#include <cwchar>

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/DocManager.h"
#include "host/EdInput.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbSymbolTable.h"
#include "sharedkit/tvutads.h"

RXCOMMAND_DEFINE_DESC(CQvPFaceCmd)

namespace {

OdDbDatabase* currentDatabase() {
  QvApDocument* document = qvDocManagerPtr()->curDocument();
  return document ? document->database() : nullptr;
}

void printRangeMessage(int vertexCount) {
  qvutPrintf(L"%s", fillText(loadResString(3905, L"\n需要 %d 和 %d 之间的整数, 或选项关键字。\n").text(),
                             {std::to_wstring(-vertexCount), std::to_wstring(vertexCount)})
                        .c_str());
  acedTerminalLsp(0);
}

}  // namespace

int CQvPFaceCmd::execute() {
  auto* mesh = new OdDbPolyFaceMesh;
  if (askVertices(*mesh) && collectLayerNames() && askFaces(*mesh) == RTNONE) {
    // Posting takes the mesh over, kept or deleted.
    OdDbEntity* posted = mesh;
    tvutads::postToDb(posted, nullptr, nullptr, true);
    return RTNORM;
  }
  delete mesh;
  return RTNORM;
}

bool CQvPFaceCmd::askVertices(OdDbPolyFaceMesh& mesh) {
  std::wstring prompt = loadResString(3900, L"\n为顶点 1 指定位置:").text();
  for (;;) {
    qvedInitGet(0, nullptr);
    qv_point point;
    int status = qvedGetPoint(nullptr, prompt.c_str(), point);
    // While points are being read, vertexCount is the number of the next vertex, so it is one too
    // high when input ends. Enter after three points turns 4 into 3; Enter at once gives 0 and
    // drops the mesh.
    if (status != RTNORM) {
      --vertexCount;
      return status == RTNONE && vertexCount > 0;
    }
    qv_point world;
    qvdbUcs2Wcs(point, world, false);
    auto* vertex = new OdDbPolyFaceMeshVertex(OdGePoint3d(world[0], world[1], world[2]));
    OdDbObjectId id;
    // A vertex the mesh refused still belongs to this code. The number is not raised, so the same
    // vertex is asked for again.
    if (mesh.appendVertex(id, vertex) != eOk) {
      delete vertex;
      continue;
    }
    ++vertexCount;
    prompt = std::wstring(loadResString(3901, L"\n为顶点 ").text()) + std::to_wstring(vertexCount) +
             loadResString(3902, L" 或 <定义面> 指定位置:").text();
  }
}

bool CQvPFaceCmd::collectLayerNames() {
  OdDbDatabase* database = currentDatabase();
  OdDbLayerTable* table = nullptr;
  if (!database || openObjectAs(table, database->getLayerTableId(), OdDb::kForRead) != eOk)
    return false;
  // Layers that can't be opened are skipped. The names are gathered once so that askFaceLayer()
  // can check an answer without opening the table again.
  for (const OdDbObjectId& id : table->recordIds()) {
    OdDbLayerTableRecord* layer = nullptr;
    if (openObjectAs(layer, id, OdDb::kForRead) != eOk)
      continue;
    if (!layer->isErased()) {
      layerNames.append(layer->getName());
      if (id == database->getCLAYER())
        currentLayerName = layer->getName();
    }
    layer->close();
  }
  table->close();
  return true;
}

int CQvPFaceCmd::askFaces(OdDbPolyFaceMesh& mesh) {
  const std::wstring keywords = loadKwResString(30072, L"Color Colour Layer _Color Colour Layer").text();
  std::vector<int> face;
  for (int a = 1;;) {
    const int i = static_cast<int>(face.size()) + 1;
    const std::wstring prompt =
        i == 1 ? fillText(loadResString(3903, L"\n面 %d, 顶点 1:\n输入顶点编号或[颜色(C)/图层(L)]: ").text(),
                          {std::to_wstring(a)})
               : fillText(loadResString(3904, L"\n面 %d, 顶点 %d:\n输入顶点编号或[颜色(C)/图层(L)] <下一个面>: ")
                              .text(),
                          {std::to_wstring(a), std::to_wstring(i)});
    qvedInitGet(128, keywords.c_str());
    int value = 0;
    int status = qvedGetInt(prompt.c_str(), &value);
    if (status == RTNORM) {
      // Negative numbers are allowed: the sign hides the edge that starts at that vertex, so only
      // the absolute value is compared with the count.
      if (std::abs(value) > vertexCount) {
        printRangeMessage(vertexCount);
      } else if (value == 0) {
        printMessage(3906, L"\n顶点无效。");
        acedTerminalLsp(0);
      } else {
        face.push_back(value);
      }
    } else if (status == RTNONE) {
      if (face.empty())
        return RTNONE;
      // A face record has exactly four places, and 0 marks an unused one: vertices 1, 2, 3 become
      // {1, 2, 3, 0}. Longer faces are split into several records.
      if (face.size() <= 4) {
        face.resize(4, 0);
        addFaceRecord(face, mesh);
      } else {
        for (const std::vector<int>& record : fanFaces(face))
          addFaceRecord(record, mesh);
      }
      face.clear();
      ++a;
    } else if (status == RTKWORD) {
      wchar_t answer[256] = {};
      qvedGetInput(answer, 256);
      if (wcscasecmp(answer, L"Layer") == 0) {
        // A cancelled layer or colour question ends the whole face input, and the caller then
        // deletes the mesh.
        if (!askFaceLayer())
          return RTKWORD;
      } else if (wcscasecmp(answer, L"Color") == 0 || wcscasecmp(answer, L"Colour") == 0) {
        if (!askFaceColor())
          return RTKWORD;
      } else {
        printRangeMessage(vertexCount);
      }
    } else {
      return status;
    }
  }
}

// Splits a face of five or more vertices into one quad and a fan of triangles around the first
// vertex, hiding the inner edges with negative numbers. Vertices 1 to 6 give {1, 2, 3, -4}, {-1,
// 4, -5, 0} and {-1, 5, 6, 0}: the cuts 4-1 and 5-1 are hidden on both sides, while the closing
// edge 6-1 stays visible. A sign typed by the user survives where its vertex starts an outer edge.
std::vector<std::vector<int>> CQvPFaceCmd::fanFaces(const std::vector<int>& t) {
  const size_t n = t.size();
  const int hidden0 = -std::abs(t[0]);
  std::vector<std::vector<int>> records = {{t[0], t[1], t[2], -std::abs(t[3])}};
  for (size_t k = 4; k < n; ++k)
    records.push_back({hidden0, t[k - 1], k < n - 1 ? -std::abs(t[k]) : t[k], 0});
  return records;
}

void CQvPFaceCmd::addFaceRecord(const std::vector<int>& numbers, OdDbPolyFaceMesh& mesh) {
  if (numbers.size() != 4)
    return;
  auto* record = new OdDbFaceRecord(static_cast<int16_t>(numbers[0]), static_cast<int16_t>(numbers[1]),
                                    static_cast<int16_t>(numbers[2]), static_cast<int16_t>(numbers[3]));
  // Layer and colour are set only if the user chose them; otherwise the record keeps its own
  // defaults.
  if (hasFaceLayer)
    record->setLayer(faceLayerName, true, false);
  if (hasFaceColor)
    record->setColor(faceColor);
  OdDbObjectId id;
  if (mesh.appendFaceRecord(id, record) != eOk)
    delete record;
}

bool CQvPFaceCmd::askFaceLayer() {
  const std::wstring prompt = fillText(loadResString(3907, L"输入图层名 <%s>: ").text(),
                                       {(hasFaceLayer ? faceLayerName : currentLayerName).str()});
  for (;;) {
    qvedInitGet(0, nullptr);
    wchar_t name[256] = {};
    if (qvedGetString(1, prompt.c_str(), name, 256) != RTNORM)
      return false;
    // An empty answer keeps the layer offered in the prompt and still counts as success.
    if (!*name)
      return true;
    if (wcspbrk(name, L"?;:,\\|=*<>/`")) {
      printMessage(3908, L"\n图层名无效。\n");
      acedTerminalLsp(0);
      continue;
    }
    // Names are compared without regard to case, and only layers found when the command collected
    // them are accepted.
    for (const OdString& layer : layerNames)
      if (wcscasecmp(layer.c_str(), name) == 0) {
        faceLayerName = name;
        hasFaceLayer = true;
        return true;
      }
    qvutPrintf(L"%s", fillText(loadResString(3909, L"\n找不到图层“%s”。\n").text(), {name}).c_str());
    acedTerminalLsp(0);
  }
}

bool CQvPFaceCmd::askFaceColor() {
  // Until a colour has been chosen, CECOLOR supplies the one offered; later calls offer the last
  // choice. Text after a colon is read as RGB, so "RGB:10,20,30" passes on "10,20,30". A dollar
  // sign separates a colour book from its colour, and anything else is taken as an index colour
  // name.
  if (!hasFaceColor) {
    tvutads::getVar(L"CECOLOR", colorText);
    const std::wstring text = colorText.str();
    const size_t colon = text.find(L':'), dollar = text.find(L'$');
    if (colon != std::wstring::npos && colon > 0)
      qvcmGetColorFromRGBName(text.substr(colon + 1).c_str(), faceColor);
    else if (dollar != std::wstring::npos && dollar > 0)
      qvcmGetColorFromColorBookName(text.substr(0, dollar).c_str(), text.substr(dollar + 1).c_str(), faceColor);
    else
      qvcmGetColorFromACIName(text.c_str(), faceColor);
  }
  // hasFaceColor is set only after the dialog is accepted, so the colour read from CECOLOR alone
  // is not put on any face.
  if (!qvedSetColorPrompt(nullptr, faceColor, true))
    return false;
  hasFaceColor = true;
  return true;
}
