// The checkout options record.
#ifndef ZOR_TRANS_CHECKOUT_H
#define ZOR_TRANS_CHECKOUT_H

#include "objects/pathspec.h"
#include "zor/checkout.h"

struct gCheckoutOpts {
    gPathSpec paths; // first: the options' address is the path spec's
    int32_t flags;
};

#endif
