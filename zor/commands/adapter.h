// The notification table that the commands hand to the repository model in
// place of the caller's: every notice goes on to the caller's table, and an
// action line shows a folder's placeholder as the folder.
#ifndef ZOR_COMMANDS_ADAPTER_H
#define ZOR_COMMANDS_ADAPTER_H

#include "zor/notify.h"

struct xNotifyAdapter {
    gNotify table; // first: the receiver the lower layer calls
    gNotify *caller;
};

// Sets the adapter up for the caller's table; the table to hand down, or
// NULL when the caller gave none. The adapter lives on the command's stack
// for the call.
gNotify *xNotifyAdapterInit(xNotifyAdapter *adapter, gNotify *caller);

#endif
