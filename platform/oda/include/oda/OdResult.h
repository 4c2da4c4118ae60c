// Result codes of the drawing library. The values the system relies on are
// fixed: 0 success, 3 invalid input, 16 null id, 46 wrong class.
#pragma once

enum OdResult {
  eOk = 0,
  eNotImplementedYet = 1,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eOutOfMemory = 5,
  eKeyNotFound = 6,
  eDuplicateKey = 7,
  eNullObjectId = 16,
  eNotThatKindOfClass = 46,
  eWasErased = 47,
  eWasOpenForWrite = 48,
  eWasOpenForRead = 49,
  eNotOpenForWrite = 50,
  eAlreadyInDb = 51,
  eNoDatabase = 52,
  eInvalidExtents = 53,
  eGeneralModelingFailure = 54,
  eDegenerateGeometry = 55,
  eFileError = 56,
  eWasNotOpen = 57,
  eEndOfFile = 58,         // a read past the end of the data
  eMissingObjectRecord = 59,  // the record of an object loaded late is gone
  eInvalidIndex = 113,     // a row, column or entry the object does not have
  eOutOfRange = 114,       // a size or count beyond what the object holds
  eCannotScaleNonUniformly = 136,  // a solid takes uniform scales only
  eNoIntersections = 150,  // what an imprint was given meets nothing of the target
  eThickenSelfIntersects = 150,  // the same code: a thickening whose offset crosses itself
  eSectionMissesObject = 551,  // a cutting plane or surface that meets nothing of the object
};
