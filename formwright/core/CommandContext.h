// The host's context of the running command: the nested command's when
// one runs inside another, else the default one.
#pragma once
#include "host/CommandContext.h"

CTvCommandContext* getActiveCommandContext();
