// Looking at a drawing through its text dump, for tests: the host's working
// drawing dumped by the real dump module, one entity or record cut out, and
// a comparison with a golden file that prints a readable difference.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "oda/DbObjectId.h"

namespace dumpkit {

// The working drawing's dump as EXPORTTXT writes it (UTF-8 when the
// process's code page is). Loads dbtextdump.qmx afresh with a harness
// window, runs EXPORTTXT into a temporary file and reads it back.
// REQUIRES: a started host and no inputs waiting in its console.
std::string dumpWorkingDrawing();

// The handle text the dump writes for an id.
std::string handleText(const OdDbObjectId& id);

// The lines of one entity, from its "AcDbEntity Start" to its "AcDbEntity
// End", found by its handle; empty when the dump has none.
std::string entityDump(const std::string& dump, const std::string& handle);
// The lines of one table record, from its "AcDbSymbolTable Start" to its
// "AcDbSymbolTable End", found by the record's name; empty when none.
std::string recordDump(const std::string& dump, const std::string& name);

// Equal line by line, where numbers written with six decimals may differ
// by tolerance (for values the modeller computes). A failure names every
// differing line (at most 20) with expected and actual text.
::testing::AssertionResult sameDump(const std::string& expected, const std::string& actual,
                                    double tolerance = 0.0);
// The same against a golden file. With QV_UPDATE_GOLDEN set, the file is
// (re)written from actual instead and the comparison passes.
::testing::AssertionResult matchesGolden(const std::string& actual, const std::string& goldenPath,
                                         double tolerance = 0.0);

}  // namespace dumpkit
