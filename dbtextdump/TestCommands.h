// The four test commands of the dump module, in group "QVAD_TEST_QMX".
#pragma once

// EXPORTTXT: writes the working drawing's text dump to a file.
void exportTxt();
// BEGINAUTOTEST, RECORDCAP, ENDAUTOTEST: test-run samples and the record
// file.
void beginAutoTest();
void recordCap();
void endAutoTest();

// Adds the four commands to the host's command stack, then looks up the
// harness window.
void registerTestCommands();
extern const wchar_t* const kTestCommandGroup;
