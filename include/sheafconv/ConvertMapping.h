// The shared block through which a starter hands one drawing file to the
// converter program and reads the result back. Texts are UTF-16LE ending
// with a zero unit inside their field; integers are little-endian.
#pragma once
#include <cstdint>
#include <string>

struct ConvertMapping {
  static const size_t kTextUnits = 1024;

  uint16_t source[kTextUnits];        // the drawing file to convert
  uint16_t targetFolder[kTextUnits];  // the project's working folder
  uint16_t targetName[kTextUnits];    // the DWX file, relative to the folder
  int32_t referenceFlag;              // 1 when the source has an external reference
  int32_t status;                     // a ConvertStatus or a DWX save result
};
static_assert(sizeof(ConvertMapping) == 6152, "the block's size is fixed");

enum ConvertStatus : int32_t {
  kConvertDone = 0,
  kConvertProtected = 1,   // the source is password-protected
  kConvertReadFailed = 2,
  kConvertSaveFailed = 3,  // the save of the DWX drawing raised an error
  // What a starter writes before the converter runs: a converter that ends
  // without converting (or never starts) leaves it there.
  kConvertNotDone = -1,
};

// "<product>:1:ConvertMapping:<pid in upper-case hexadecimal>"; empty for
// process id 0.
std::wstring convertMappingName(uint32_t processId);
// Copies text into a field, cut to leave room for the terminator.
void convertTextSet(uint16_t (&field)[ConvertMapping::kTextUnits], const std::wstring& text);
// The text of a field, up to its terminator or the field's end.
std::wstring convertTextGet(const uint16_t (&field)[ConvertMapping::kTextUnits]);
