// Keeps the host from ending while the editor that VLISP brings up has its
// debugging session to come or under way: the command takes the hold, and
// it is given back when the editor that connects next goes away, when a
// started editor ends without connecting, when no editor could be brought
// up, or when the module is unloaded.
#pragma once
#include "win/Types.h"

// Main thread, as the command starts its worker.
void holdHostForEditor();
// Worker thread, once the editor was brought up: with the started
// editor's process (null when a running one was raised), waits until it
// connects or ends. Takes the process handle.
void awaitEditor(HANDLE process);
// Worker thread when no editor was brought up; module unload (which also
// wakes a waiting worker).
void releaseEditorHold();
// The pipe's events (pipe thread).
void editorSessionConnected();
void editorSessionDisconnected();
