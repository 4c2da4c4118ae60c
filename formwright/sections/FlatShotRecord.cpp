/*
 * Keeps the FLATSHOT settings in an extended record of the drawing's named objects dictionary.
 * Saving lists the values that differ from the defaults and writes them as coded items, or removes
 * the record when there are none; reading applies each item over settings that already hold
 * defaults. The two directions must agree on the codes and on the binary form of colours, a
 * little-endian chunk with its size at 0 and its colour at 8.
 */
#include "sections/FlatShotRecord.h"

#include <cstdio>
#include <cstring>

#include "core/OpenObject.h"
#include "oda/DbDictionary.h"
#include "oda/DbXrecord.h"

namespace {

const wchar_t kEntry[] = L"ACAD_FLATSHOT";
const size_t kHeader = 24;

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get32(const uint8_t* bytes, size_t at) {
  uint32_t value = 0;
  // The cast comes before the shift so that a byte of 0x80 or more can't shift into the sign of an
  // int.
  for (int i = 0; i < 4; ++i)
    value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

// The top byte of a colour value holds its method; a chunk with another value there is refused.
bool knownMethod(uint32_t value) {
  switch (value >> 24) {
    case OdCmEntityColor::kByLayer:
    case OdCmEntityColor::kByBlock:
    case OdCmEntityColor::kByColor:
    case OdCmEntityColor::kByACI:
    case OdCmEntityColor::kNone:
      return true;
    default:
      return false;
  }
}

OdDbXrecordItem number(int16_t code, int32_t value) {
  OdDbXrecordItem item;
  item.code = code;
  item.number = value;
  return item;
}

OdDbXrecordItem chunk(int16_t code, const OdCmColor& colour) {
  OdDbXrecordItem item;
  item.code = code;
  item.chunk = flatShotColourChunk(colour);
  return item;
}

OdDbXrecordItem reference(int16_t code, const OdDbObjectId& id) {
  OdDbXrecordItem item;
  item.code = code;
  item.reference = id;
  return item;
}

bool usable(const OdDbObjectId& id) { return id.isValid() && !id.isErased(); }

// Leaves out what equals the defaults set by FlatShotSettings, so the two must change together.
std::vector<OdDbXrecordItem> itemsOf(const FlatShotSettings& settings) {
  std::vector<OdDbXrecordItem> items;
  // Stored one higher than the enum: replace is written as 2 and export as 3, and apply subtracts
  // the 1 again.
  if (settings.destination != FlatShotSettings::kInsert)
    items.push_back(number(70, settings.destination + 1));
  if (settings.showObscured != 1)
    items.push_back(number(71, settings.showObscured));
  if (settings.secondOption != 0)
    items.push_back(number(72, settings.secondOption));
  if (!settings.foregroundColor.isByBlock())
    items.push_back(chunk(311, settings.foregroundColor));
  if (!settings.obscuredColor.isByBlock())
    items.push_back(chunk(312, settings.obscuredColor));
  if (settings.destination == FlatShotSettings::kReplace && usable(settings.replaceBlockId))
    items.push_back(reference(331, settings.replaceBlockId));
  const OdDbObjectId standard = defaultFlatShotLinetype(settings.database);
  if (settings.foregroundLinetype != standard && usable(settings.foregroundLinetype))
    items.push_back(reference(332, settings.foregroundLinetype));
  if (settings.obscuredLinetype != standard && usable(settings.obscuredLinetype))
    items.push_back(reference(333, settings.obscuredLinetype));
  // Added only when something else is stored, so an empty list still means that all values are
  // defaults.
  if (!items.empty())
    items.insert(items.begin(), number(280, 1));
  return items;
}

void apply(const OdDbXrecordItem& item, FlatShotSettings& settings) {
  switch (item.code) {
    case 70:
      if (item.number >= 1 && item.number <= 3)
        settings.destination = static_cast<int16_t>(item.number - 1);
      break;
    case 71:
      settings.showObscured = static_cast<int16_t>(item.number);
      break;
    case 72:
      settings.secondOption = static_cast<int16_t>(item.number);
      break;
    case 311:
    case 312:
      readFlatShotColourChunk(item.chunk.data(), item.chunk.size(),
                              item.code == 311 ? settings.foregroundColor : settings.obscuredColor);
      break;
    case 331:
    case 332:
    case 333:
      // A block or linetype erased since the save is passed over, leaving the value already set.
      if (usable(item.reference))
        (item.code == 331 ? settings.replaceBlockId
                          : item.code == 332 ? settings.foregroundLinetype : settings.obscuredLinetype) =
            item.reference;
      break;
    default:
      break;
  }
}

}  // namespace

std::vector<uint8_t> flatShotColourChunk(const OdCmColor& colour) {
  if (colour.colorMethod() != OdCmEntityColor::kByColor) {
    std::vector<uint8_t> bytes(kHeader, 0);
    put32(bytes, 0, kHeader);
    put32(bytes, 8, colour.color());
    return bytes;
  }
  char text[16];
  const int length = std::snprintf(text, sizeof text, "%d,%d,%d", static_cast<int>((colour.rgb() >> 16) & 0xFF),
                                   static_cast<int>((colour.rgb() >> 8) & 0xFF), static_cast<int>(colour.rgb() & 0xFF));
  const size_t textBytes = 2 * static_cast<size_t>(length) + 2;
  const size_t needed = 20 + textBytes;
  // Adds 4 when bit 2 of the size is clear. The text 255,0,0 has 7 characters: 2 * 7 + 2 = 16
  // bytes, 36 needed, bit set, total 36. The text 1,2,3 has 5: 12 bytes, 32 needed, bit clear,
  // total 36.
  const size_t total = (needed & 4) ? needed : needed + 4;
  std::vector<uint8_t> bytes(total, 0);
  put32(bytes, 0, static_cast<uint32_t>(total));
  put32(bytes, 8, colour.color());
  put32(bytes, 16, static_cast<uint32_t>(textBytes));
  // Each character takes two bytes, low byte first; the high bytes and the terminator are the
  // zeros already there.
  for (int i = 0; i < length; ++i)
    bytes[20 + 2 * i] = static_cast<uint8_t>(text[i]);
  return bytes;
}

bool readFlatShotColourChunk(const uint8_t* bytes, size_t size, OdCmColor& colour) {
  if (!bytes || size < kHeader)
    return false;
  // The stated size may be smaller than the buffer but not larger. On failure the colour keeps its
  // old value.
  const uint32_t total = get32(bytes, 0);
  const uint32_t value = get32(bytes, 8);
  if (total < kHeader || total > size || !knownMethod(value))
    return false;
  colour.setColor(value);
  return true;
}

void readFlatShotSettings(FlatShotSettings& settings) {
  if (!settings.database)
    return;
  OdDbDictionary* dictionary = nullptr;
  if (settings.database->getNamedObjectsDictionary(dictionary, OdDb::kForRead) != eOk)
    return;
  const OdDbObjectId id = dictionary->getAt(kEntry);
  dictionary->close();
  OdDbXrecord* record = nullptr;
  if (openObjectAs(record, id, OdDb::kForRead) != eOk)
    return;
  for (const OdDbXrecordItem& item : record->items())
    apply(item, settings);
  record->close();
}

void saveFlatShotSettings(const FlatShotSettings& settings) {
  if (!settings.database)
    return;
  const std::vector<OdDbXrecordItem> items = itemsOf(settings);
  OdDbDictionary* dictionary = nullptr;
  if (settings.database->getNamedObjectsDictionary(dictionary, OdDb::kForWrite) != eOk)
    return;
  if (items.empty()) {
    OdDbObjectId removed;
    // The entry leaves the dictionary first, then the object it named is erased.
    if (dictionary->remove(kEntry, removed) == eOk) {
      OdDbObject* old = nullptr;
      if (openObjectAs(old, removed, OdDb::kForWrite) == eOk) {
        old->erase();
        old->close();
      }
    }
    dictionary->close();
    return;
  }
  OdDbXrecord* record = nullptr;
  // This also fails when the object under the name isn't an extended record; the name is then
  // cleared and a new record made.
  if (openObjectAs(record, dictionary->getAt(kEntry), OdDb::kForWrite) != eOk) {
    OdDbObjectId foreign;
    if (dictionary->remove(kEntry, foreign) == eOk) {
      OdDbObject* old = nullptr;
      if (openObjectAs(old, foreign, OdDb::kForWrite) == eOk) {
        old->erase();
        old->close();
      }
    }
    record = new OdDbXrecord;
    // Once setAt succeeds the drawing owns the record, so it is closed below; only after a failure
    // is it deleted here.
    if (dictionary->setAt(kEntry, record).isNull()) {
      delete record;
      dictionary->close();
      return;
    }
  }
  record->setItems(items);
  record->close();
  dictionary->close();
}
